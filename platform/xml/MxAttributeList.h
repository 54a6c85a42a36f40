// "Msxml2.SAXAttributes": an attribute list that its producer edits and a content handler reads.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/xml/SaxAttributes.h"
#include "platform/xml/mxattributes.h"

namespace xml {

// Two interfaces over one CSaxAttributes: the producer fills it through IMXAttributes, and a
// handler reads the same entries through ISAXAttributes. The reading methods forward arguments and
// return codes unchanged, so the checks on indexes and pointers and the lookup rules are the
// list's own.
class CMXAttributes final : public com::ComObject<IMXAttributes, ISAXAttributes> {
public:
    // Creates the list at once, which is why the methods below use list_ without a null test.
    CMXAttributes();

    // Adds one entry. Null strings are taken as empty, and no search for an existing entry of the
    // same name is made here.
    HRESULT addAttribute(BSTR uri, BSTR localName, BSTR qName, BSTR type, BSTR value) override;
    // Empties the list but keeps the list object, so the same instance can be filled again.
    HRESULT clear() override;

    // ---- ISAXAttributes: the list's own
    HRESULT getLength(int* length) override { return list_->getLength(length); }
    // Text is given as a pointer with a length, not as a BSTR that the caller would free.
    HRESULT getURI(int index, const char16_t** uri, int* uriLength) override {
        return list_->getURI(index, uri, uriLength);
    }
    HRESULT getLocalName(int index, const char16_t** localName, int* localNameLength) override {
        return list_->getLocalName(index, localName, localNameLength);
    }
    HRESULT getQName(int index, const char16_t** qName, int* qNameLength) override {
        return list_->getQName(index, qName, qNameLength);
    }
    HRESULT getName(int index, const char16_t** uri, int* uriLength, const char16_t** localName,
                    int* localNameLength, const char16_t** qName, int* qNameLength) override {
        return list_->getName(index, uri, uriLength, localName, localNameLength, qName, qNameLength);
    }
    // Looks up by namespace URI and local name, so the prefix plays no part.
    HRESULT getIndexFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                             int localNameLength, int* index) override {
        return list_->getIndexFromName(uri, uriLength, localName, localNameLength, index);
    }
    // Looks up by the qualified name, such as "p:item", prefix included.
    HRESULT getIndexFromQName(const char16_t* qName, int qNameLength, int* index) override {
        return list_->getIndexFromQName(qName, qNameLength, index);
    }
    HRESULT getType(int index, const char16_t** type, int* typeLength) override {
        return list_->getType(index, type, typeLength);
    }
    HRESULT getTypeFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                            int localNameLength, const char16_t** type, int* typeLength) override {
        return list_->getTypeFromName(uri, uriLength, localName, localNameLength, type, typeLength);
    }
    HRESULT getTypeFromQName(const char16_t* qName, int qNameLength, const char16_t** type,
                             int* typeLength) override {
        return list_->getTypeFromQName(qName, qNameLength, type, typeLength);
    }
    HRESULT getValue(int index, const char16_t** value, int* valueLength) override {
        return list_->getValue(index, value, valueLength);
    }
    HRESULT getValueFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                             int localNameLength, const char16_t** value, int* valueLength) override {
        return list_->getValueFromName(uri, uriLength, localName, localNameLength, value, valueLength);
    }
    HRESULT getValueFromQName(const char16_t* qName, int qNameLength, const char16_t** value,
                              int* valueLength) override {
        return list_->getValueFromQName(qName, qNameLength, value, valueLength);
    }

private:
    // Set in the constructor and not replaced by the methods here; they change only what it holds.
    com::ComPtr<CSaxAttributes> list_;
};

}  // namespace xml
