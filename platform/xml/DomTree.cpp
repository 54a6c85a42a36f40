/*
 * Presents libxml2's tree the way the DOM shows it and moves nodes in and out of it. The
 * navigation functions use is_Container to decide whether a node has children to show and
 * is_Visible to step over hidden ones. unlink_Node and link_Child work as a pair: a node that has
 * a place must be unlinked before it is linked anew. Both finish by reconciling an element's
 * namespaces. Nothing here takes a lock; that is left to the callers.
 */
#include "platform/xml/DomTree.h"

namespace xml {

namespace {
// libxml2's option of xmlDOMWrapReconcileNamespaces that drops redundant declarations
// (XML_DOM_RECONNS_REMOVEREDUND, which its public header does not carry).
constexpr int kRemoveRedundantDeclarations = 1;
}  // namespace

DOMNodeType dom_Type(xmlNodePtr node) {
    switch (node->type) {
        case XML_ELEMENT_NODE:
            return NODE_ELEMENT;
        case XML_ATTRIBUTE_NODE:
            return NODE_ATTRIBUTE;
        case XML_TEXT_NODE:
            return NODE_TEXT;
        case XML_CDATA_SECTION_NODE:
            return NODE_CDATA_SECTION;
        case XML_ENTITY_REF_NODE:
            return NODE_ENTITY_REFERENCE;
        case XML_ENTITY_NODE:
            return NODE_ENTITY;
        case XML_PI_NODE:
            return NODE_PROCESSING_INSTRUCTION;
        case XML_COMMENT_NODE:
            return NODE_COMMENT;
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE:
            return NODE_DOCUMENT;
        case XML_DOCUMENT_TYPE_NODE:
        case XML_DTD_NODE:
            return NODE_DOCUMENT_TYPE;
        case XML_DOCUMENT_FRAG_NODE:
            return NODE_DOCUMENT_FRAGMENT;
        case XML_NOTATION_NODE:
            return NODE_NOTATION;
        // Kinds without a DOM counterpart, such as namespace declarations, end here.
        default:
            return NODE_INVALID;
    }
}

// Attributes are refused because they are not children in the DOM, although libxml2 gives them a
// parent and sibling links.
bool is_Visible(xmlNodePtr node) {
    switch (node->type) {
        case XML_ELEMENT_NODE:
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_ENTITY_REF_NODE:
        case XML_PI_NODE:
        case XML_COMMENT_NODE:
        case XML_DOCUMENT_TYPE_NODE:
        case XML_DTD_NODE:
            return true;
        default:
            return false;
    }
}

bool is_Container(xmlNodePtr node) {
    return node->type == XML_ELEMENT_NODE || is_Document(node) || node->type == XML_DOCUMENT_FRAG_NODE;
}

bool is_Document(xmlNodePtr node) {
    return node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
}

xmlNodePtr first_Child(xmlNodePtr node) {
    // An attribute or entity reference may have children in libxml2; they are not shown.
    if (!is_Container(node)) return nullptr;
    xmlNodePtr child = node->children;
    while (child && !is_Visible(child))
        child = child->next;
    return child;
}

xmlNodePtr last_Child(xmlNodePtr node) {
    if (!is_Container(node)) return nullptr;
    xmlNodePtr child = node->last;
    while (child && !is_Visible(child))
        child = child->prev;
    return child;
}

xmlNodePtr next_Sibling(xmlNodePtr node) {
    // libxml2 chains an element's attributes through next and prev, so without this test one
    // attribute would appear as the sibling of another.
    if (!is_Visible(node)) return nullptr;
    xmlNodePtr sibling = node->next;
    while (sibling && !is_Visible(sibling))
        sibling = sibling->next;
    return sibling;
}

xmlNodePtr previous_Sibling(xmlNodePtr node) {
    if (!is_Visible(node)) return nullptr;
    xmlNodePtr sibling = node->prev;
    while (sibling && !is_Visible(sibling))
        sibling = sibling->prev;
    return sibling;
}

std::string qualified_Name(xmlNodePtr node) {
    std::string name = node->name ? reinterpret_cast<const char*>(node->name) : "";
    xmlNsPtr ns = node->type == XML_ATTRIBUTE_NODE ? reinterpret_cast<xmlAttrPtr>(node)->ns : node->ns;
    // A default namespace has no prefix, so its elements keep the bare name; prefix "p" and name
    // "item" give "p:item".
    if ((node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) && ns && ns->prefix)
        return reinterpret_cast<const char*>(ns->prefix) + (":" + name);
    return name;
}

void link_Child(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr before) {
    // Moves the whole subtree to the new document, not just its top node.
    if (child->doc != parent->doc) xmlSetTreeDoc(child, parent->doc);
    child->parent = parent;
    // With children A and C, putting B before C sets B's neighbours to A and C, then A's next and
    // C's prev to B. Before the first child, parent's children pointer changes instead; last
    // stays, as before still follows.
    if (before) {
        child->next = before;
        child->prev = before->prev;
        if (before->prev)
            before->prev->next = child;
        else
            parent->children = child;
        before->prev = child;
    } else {
        child->next = nullptr;
        child->prev = parent->last;
        if (parent->last)
            parent->last->next = child;
        else
            parent->children = child;
        parent->last = child;
    }
    // Must come after the linking, because the declarations in scope are found through the parent
    // pointers.
    if (child->type == XML_ELEMENT_NODE)
        xmlDOMWrapReconcileNamespaces(nullptr, child, kRemoveRedundantDeclarations);
}

void unlink_Node(xmlNodePtr node) {
    // xmlDOMWrapRemoveNode declines some kinds, such as comments, with a nonzero result; those are
    // unlinked plainly.
    if (xmlDOMWrapRemoveNode(nullptr, node->doc, node, 0) != 0) xmlUnlinkNode(node);
    // The element declares what it uses itself, so it reads (and serialises) the same on its own.
    if (node->type == XML_ELEMENT_NODE) xmlDOMWrapReconcileNamespaces(nullptr, node, 0);
}

}  // namespace xml
