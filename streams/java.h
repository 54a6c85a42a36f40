// The bridge to a Java runtime: the Java stream proxy, a child-process stream that runs the installed Java
// launcher and reports its version, and the in-process virtual machine over JNI, whose Java programs write
// their standard output into streams of this library through the class com.morav.JniOutputStream.
#pragma once

#include "streams/processes.h"

// A system property given to the virtual machine as -Dname=value.
struct JavaProperty {
    const char16_t* name;
    const char16_t* value;
};

// An in-process Java virtual machine. Its operations run on the thread that called open_JVM.
struct IJavaVM : IUnknown {
    TAV_INTERFACE(IJavaVM, IUnknown, "DB6E261C-DD01-489E-97E5-1B2007F70D66")
    // Loads the runtime library (once) and creates a new machine with the given properties; the output
    // stream receives what Java programs print to System.out. The class path is the property
    // "java.class.path" and must hold com/morav/JniOutputStream.
    virtual HRESULT open_JVM(IStream* input, IStream* output, const JavaProperty* properties,
                             ULONG count) = 0;
    virtual HRESULT close_JVM() = 0;
    // Runs the static main(String[]) of a class (a JNI name: "pkg/Name"). S_FALSE when it threw.
    virtual HRESULT run_Main(const char16_t* className, const char16_t** arguments, ULONG count) = 0;
    // Calls a static String method(String) and copies the returned text with its terminator into result,
    // which holds resultSize characters. S_FALSE when it threw.
    virtual HRESULT call_Static(char16_t* result, int resultSize, const char16_t* className,
                                const char16_t* methodName, const char16_t* argument) = 0;
};

extern "C" {

TAV_EXPORT HRESULT CreateJVM(IJavaVM** out);
// processStream is a stream of CreateResettableProcessStream; the proxy runs the Java launcher through it
// with the class path in front of the command given to set_Command.
TAV_EXPORT HRESULT CreateJavaStreamProxyW(IResettableStream** out, const char16_t* classPath,
                                          IStream* processStream);

}  // extern "C"
