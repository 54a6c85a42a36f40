// Identity and counting of an object with many faces (members, tear-offs, faces of a base class): every face
// answers the object's IUnknown and each of the other faces, and once they are let go the object's count is
// where it was.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/com/ComPtr.h"

namespace tavtest {

struct NamedFace {
    const char* name;
    IID iid;
};

// The references held on object now.
inline ULONG references(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

inline void expect_OneIdentity(IUnknown* object, const std::vector<NamedFace>& faces) {
    ComPtr<IUnknown> identity;
    ASSERT_EQ(object->QueryInterface(IID_PPV_ARGS(&identity)), S_OK);
    const ULONG before = references(identity.Get());
    {
        std::vector<ComPtr<IUnknown>> held;
        for (const NamedFace& face : faces) {
            SCOPED_TRACE(face.name);
            ComPtr<IUnknown> got;
            ASSERT_EQ(object->QueryInterface(face.iid, reinterpret_cast<void**>(got.GetAddressOf())), S_OK);
            ComPtr<IUnknown> back;
            ASSERT_EQ(got->QueryInterface(IID_PPV_ARGS(&back)), S_OK);
            EXPECT_EQ(back.Get(), identity.Get());
            for (const NamedFace& other : faces) {
                SCOPED_TRACE(other.name);
                ComPtr<IUnknown> across;
                EXPECT_EQ(got->QueryInterface(other.iid, reinterpret_cast<void**>(across.GetAddressOf())),
                          S_OK);
            }
            held.push_back(got);
        }
    }
    EXPECT_EQ(references(identity.Get()), before);
}

}  // namespace tavtest
