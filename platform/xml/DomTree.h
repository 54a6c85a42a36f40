// Small helpers over libxml2's tree that the DOM objects share: which nodes the DOM shows, their names and
// kinds, and linking a node into a tree without libxml2's merging of adjacent text nodes (which would free a
// node that a handle still points to).
#pragma once

#include <string>

#include "platform/xml/Parser.h"
#include "platform/xml/dom.h"

namespace xml {

DOMNodeType dom_Type(xmlNodePtr node);
// Nodes the DOM shows as children: elements, text, processing instructions, comments, the document type.
bool is_Visible(xmlNodePtr node);
// Elements, documents and fragments hold children; the children of any other node stay hidden.
bool is_Container(xmlNodePtr node);
xmlNodePtr first_Child(xmlNodePtr node);
xmlNodePtr last_Child(xmlNodePtr node);
xmlNodePtr next_Sibling(xmlNodePtr node);
xmlNodePtr previous_Sibling(xmlNodePtr node);
bool is_Document(xmlNodePtr node);

// "prefix:name" or "name" of an element or attribute.
std::string qualified_Name(xmlNodePtr node);

// Puts child (in no tree) under parent before `before` (null: at the end); the child takes parent's document,
// and its namespace declarations are made to fit the new place (missing ones added, redundant ones dropped).
void link_Child(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr before);
// Takes node out of its tree; an element gets declarations of its own for the namespaces its old ancestors
// declared.
void unlink_Node(xmlNodePtr node);

}  // namespace xml
