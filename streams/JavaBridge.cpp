// CJavaVM: a Java virtual machine in this process over JNI, and the native methods of
// com.morav.JniOutputStream that carry a Java program's output into a stream of this library.
#include <jni.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/module.h"
#include "platform/win/path.h"
#include "streams/Guard.h"
#include "streams/JavaRuntime.h"
#include "streams/JniOutputStream.h"
#include "streams/StreamLog.h"
#include "streams/java.h"

namespace streams {

namespace {

constexpr const char* kOutputClass = "com/morav/JniOutputStream";
constexpr jint kJavaBufferSize = 1024;

using CreateJavaVMFunction = jint(JNICALL*)(JavaVM**, void**, void*);

std::string narrow(const char16_t* text) {
    return tavlog::to_Utf8(text::view(text));
}

// The stream a JniOutputStream writes to (null once it is closed).
IStream* stream_Of(JNIEnv* env, jobject self, jfieldID* field = nullptr) {
    // The field is looked up on the object's own class at each call. An object without a long
    // field objRef counts as closed; the pending Java exception is cleared, since most JNI
    // functions must not be called while one is pending.
    jclass type = env->GetObjectClass(self);
    jfieldID id = type ? env->GetFieldID(type, "objRef", "J") : nullptr;
    if (type) env->DeleteLocalRef(type);
    if (!id) {
        env->ExceptionClear();
        return nullptr;
    }
    // Java_com_morav_JniOutputStream_close asks for the field id so that it can set the field to
    // zero without a second lookup.
    if (field) *field = id;
    return reinterpret_cast<IStream*>(static_cast<intptr_t>(env->GetLongField(self, id)));
}

// Deletes a local reference when the scope ends.
class CLocalRef {
public:
    // A null object is accepted, so the result of a failed JNI call can be wrapped before it is
    // tested.
    CLocalRef(JNIEnv* env, jobject object) : env_(env), object_(object) {}
    ~CLocalRef() {
        if (object_) env_->DeleteLocalRef(object_);
    }
    CLocalRef(const CLocalRef&) = delete;
    CLocalRef& operator=(const CLocalRef&) = delete;
    jobject get() const { return object_; }

private:
    JNIEnv* env_;
    jobject object_;
};

// NewString takes the length in UTF-16 units, so the text passes without conversion. The result is
// a new local reference that the caller deletes, or null with a Java exception pending.
jstring new_String(JNIEnv* env, const char16_t* text) {
    std::u16string_view view = text::view(text);
    return env->NewString(reinterpret_cast<const jchar*>(view.data()), static_cast<jsize>(view.size()));
}

class CJavaVM final : public com::ComObject<IJavaVM> {
public:
    // The machine goes before the library, because DestroyJavaVM runs code that lies in the
    // library.
    ~CJavaVM() override {
        destroy_Machine();
        if (library_) FreeLibrary(library_);
    }

    HRESULT open_JVM(IStream* input, IStream* output, const JavaProperty* properties, ULONG count) override {
        // An open machine is closed before anything can fail, so after a failed call no machine is
        // open, not even the former one. The streams are replaced only when the new machine runs.
        destroy_Machine();
        HRESULT hr = load_Library();
        if (FAILED(hr)) return hr;
        hr = guard([&] { return create_Machine(properties, count); });
        if (FAILED(hr)) return streams::log_Failure(hr);
        input_ = input;
        output_ = output;
        return S_OK;
    }

    HRESULT close_JVM() override {
        destroy_Machine();
        return S_OK;
    }

    // Looks up the class, its main method and the argument array first, then redirects the output,
    // runs main and resets the output. S_FALSE means that main threw; the failures before the call
    // are E_FAIL, E_POINTER or E_OUTOFMEMORY.
    HRESULT run_Main(const char16_t* className, const char16_t** arguments, ULONG count) override {
        JNIEnv* env = get_Env();
        if (!env) return E_FAIL;
        if (!className || (count > 0 && !arguments)) return E_POINTER;
        jclass type = find_Class(env, className);
        if (!type) return E_FAIL;
        CLocalRef typeRef(env, type);
        jmethodID main = find_Static(env, type, className, "main", "([Ljava/lang/String;)V");
        if (!main) return E_FAIL;

        jclass stringType = env->FindClass("java/lang/String");
        CLocalRef stringRef(env, stringType);
        jobjectArray array =
            stringType ? env->NewObjectArray(static_cast<jsize>(count), stringType, nullptr) : nullptr;
        // A missing String class and a failed allocation both end here, each with a Java exception
        // to clear.
        if (!array) {
            env->ExceptionClear();
            return E_OUTOFMEMORY;
        }
        CLocalRef arrayRef(env, array);
        for (ULONG i = 0; i < count; ++i) {
            // The array keeps its strings alive, so each local reference can go at the end of its
            // pass. Otherwise a long argument list would pile up local references until the method
            // ends.
            CLocalRef argument(env, new_String(env, arguments[i]));
            if (!argument.get()) {
                env->ExceptionClear();
                return E_OUTOFMEMORY;
            }
            env->SetObjectArrayElement(array, static_cast<jsize>(i), argument.get());
        }

        jclass output = find_OutputClass(env);
        if (!output) return E_FAIL;
        CLocalRef outputRef(env, output);
        jmethodID redirect = env->GetStaticMethodID(output, "redirectIO", "(JJJI)V");
        // resetIO is looked up before the redirection, so the output is not redirected when the
        // method that ends the redirection is missing.
        jmethodID reset = redirect ? env->GetStaticMethodID(output, "resetIO", "()V") : nullptr;
        if (!redirect || !reset) {
            env->ExceptionClear();
            log_Error(std::string("Could not find the class ") + kOutputClass);
            return E_FAIL;
        }
        // Each stream handed over carries a reference that the Java side owns and gives back with close().
        if (input_) input_->AddRef();
        if (output_) output_->AddRef();
        // A stream that was not given goes over as 0, which stream_Of reads back as null.
        env->CallStaticVoidMethod(output, redirect, as_Long(input_.Get()), as_Long(output_.Get()), jlong{0},
                                  kJavaBufferSize);
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            log_Error(std::string("Exception occurred in the main method of ") + kOutputClass);
            return E_FAIL;
        }

        env->CallStaticVoidMethod(type, main, array);
        // The exception of main must be taken here: it has to be cleared before resetIO is called,
        // and it decides the result. An exception from resetIO is dropped below and leaves that
        // result as it is.
        HRESULT hr = end_Call(env, className);
        env->CallStaticVoidMethod(output, reset);
        env->ExceptionClear();
        return hr;
    }

    // Calls a static Java method that takes a String and returns a String. A null argument is
    // passed as a Java null, and a Java null that comes back gives an empty text. The buffer is
    // checked only after the call, so the Java method has already run when E_POINTER or
    // ERROR_INSUFFICIENT_BUFFER is returned for it.
    HRESULT call_Static(char16_t* result, int resultSize, const char16_t* className,
                        const char16_t* methodName, const char16_t* argument) override {
        JNIEnv* env = get_Env();
        if (!env) return E_FAIL;
        if (!className || !methodName) return E_POINTER;
        jclass type = find_Class(env, className);
        if (!type) return E_FAIL;
        CLocalRef typeRef(env, type);
        jmethodID method = find_Static(env, type, className, narrow(methodName).c_str(),
                                       "(Ljava/lang/String;)Ljava/lang/String;");
        if (!method) return E_FAIL;
        CLocalRef text(env, argument ? new_String(env, argument) : nullptr);
        if (argument && !text.get()) {
            env->ExceptionClear();
            return E_OUTOFMEMORY;
        }
        CLocalRef answer(env, env->CallStaticObjectMethod(type, method, text.get()));
        HRESULT hr = end_Call(env, className);
        // This also returns S_FALSE, so a Java exception leaves the caller's buffer untouched.
        if (hr != S_OK) return hr;
        jstring returned = static_cast<jstring>(answer.get());
        jsize length = returned ? env->GetStringLength(returned) : 0;
        // The text and its terminator must fit the caller's buffer.
        if (!result) return E_POINTER;
        // Both numbers count UTF-16 units: a text of 9 units needs a resultSize of 10, and with 9
        // the test 9 >= 9 refuses it. Nothing is cut short.
        if (resultSize <= 0 || length >= resultSize) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
        if (returned) env->GetStringRegion(returned, 0, length, reinterpret_cast<jchar*>(result));
        result[length] = 0;
        return S_OK;
    }

private:
    static jlong as_Long(IStream* stream) { return static_cast<jlong>(reinterpret_cast<intptr_t>(stream)); }

    // The environment of the thread that opened the machine; null (logged) before open_JVM or on another
    // thread, whose calls would corrupt the machine.
    JNIEnv* get_Env() const {
        // env_ also serves as the mark that a machine is open: create_Machine sets it and
        // destroy_Machine clears it.
        if (!env_) {
            log_Error("The JVM has not yet been initialized. Call open_JVM(...) first.");
            return nullptr;
        }
        void* current = nullptr;
        // GetEnv answers for the calling thread. A thread that is not attached gets an error, and
        // another attached thread gets a different pointer; both are turned away, as a JNIEnv is
        // valid only on its own thread.
        if (machine_->GetEnv(&current, JNI_VERSION_1_4) != JNI_OK || current != env_) {
            log_Error("The JVM was opened on another thread.");
            return nullptr;
        }
        return env_;
    }

    // The name goes to FindClass as given, so a class in a package needs slashes, as in
    // kOutputClass. The caller owns the local reference that comes back; on null the exception is
    // already cleared.
    static jclass find_Class(JNIEnv* env, const char16_t* className) {
        jclass type = env->FindClass(narrow(className).c_str());
        if (!type) {
            env->ExceptionClear();
            log_Error("Could not find the class " + narrow(className));
        }
        return type;
    }

    static jmethodID find_Static(JNIEnv* env, jclass type, const char16_t* className, const char* name,
                                 const char* signature) {
        jmethodID method = env->GetStaticMethodID(type, name, signature);
        if (!method) {
            env->ExceptionClear();
            log_Error("Could not find main method in class " + narrow(className));
        }
        return method;
    }

    // S_FALSE (logged) when the called Java code threw.
    static HRESULT end_Call(JNIEnv* env, const char16_t* className) {
        if (!env->ExceptionCheck()) return S_OK;
        env->ExceptionClear();
        log_Error("Exception occurred in the main method of " + narrow(className));
        return S_FALSE;
    }

    // create_Machine has already tried to bind the natives. The call here binds them when that
    // attempt did not succeed, and returns at once when it did.
    jclass find_OutputClass(JNIEnv* env) {
        jclass output = env->FindClass(kOutputClass);
        if (!output) {
            env->ExceptionClear();
            log_Error(std::string("Could not find the class ") + kOutputClass);
            return nullptr;
        }
        register_Natives(env, output);
        return output;
    }

    // The natives are bound to the class by hand: the machine does not look into this library by itself.
    void register_Natives(JNIEnv* env, jclass output) {
        if (nativesRegistered_) return;
        // Each entry pairs a Java name and signature with a function: (I)V takes an int, ([BII)V a
        // byte array and two ints. They must match the native declarations of the Java class, or
        // RegisterNatives fails. In the C names, JNI writes the "[" of a signature as _3.
        JNINativeMethod methods[] = {
            {const_cast<char*>("write"), const_cast<char*>("(I)V"),
             reinterpret_cast<void*>(&Java_com_morav_JniOutputStream_write__I)},
            {const_cast<char*>("write"), const_cast<char*>("([BII)V"),
             reinterpret_cast<void*>(&Java_com_morav_JniOutputStream_write___3BII)},
            {const_cast<char*>("close"), const_cast<char*>("()V"),
             reinterpret_cast<void*>(&Java_com_morav_JniOutputStream_close)},
        };
        // After a failure the flag stays false, so the next find_OutputClass tries again.
        if (env->RegisterNatives(output, methods, 3) == JNI_OK) {
            nativesRegistered_ = true;
        } else {
            env->ExceptionClear();
        }
    }

    HRESULT load_Library() {
        // The library stays loaded when a machine is closed or reopened; only the destructor frees
        // it.
        if (library_) return S_OK;
        std::u16string path;
        HRESULT found = find_RuntimeLib(path);
        if (FAILED(found)) return streams::log_Failure(found);
        HMODULE library = LoadLibraryW(path.c_str());
        if (!library) {
            log_Error("Could not load the JVM located at " + tavlog::to_Utf8(path) +
                      ", reason: " + CLogLastError().get_Text());
            return E_FAIL;
        }
        auto create = reinterpret_cast<CreateJavaVMFunction>(GetProcAddress(library, "JNI_CreateJavaVM"));
        if (!create) {
            log_Error("Could not locate the entry point JNI_CreateJavaVM in the JVM " +
                      tavlog::to_Utf8(path) + ", reason: " + CLogLastError().get_Text());
            FreeLibrary(library);
            return E_FAIL;
        }
        // Both members are set together at the end, so a library_ that is not null means that
        // createJavaVM_ can be called.
        library_ = library;
        createJavaVM_ = create;
        return S_OK;
    }

    // RuntimeLib of the registry's current version, or the library of this platform's Java homes.
    static HRESULT find_RuntimeLib(std::u16string& path) {
        HRESULT status = E_FAIL;
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            status = read_JavaValue(root, u"RuntimeLib", path);
            if (SUCCEEDED(status)) return S_OK;
        }
        for (const std::u16string& home : default_JavaHomes()) {
            std::u16string library = runtimeLib_Of(home);
            if (PathFileExistsW(library.c_str())) {
                path = std::move(library);
                return S_OK;
            }
        }
        // The status left over is that of HKEY_LOCAL_MACHINE, the last root tried. E_FAIL only
        // says that no current version is registered there, so it becomes "file not found"; a more
        // exact registry error is kept.
        return FAILED(status) && status != E_FAIL ? status : HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }

    HRESULT create_Machine(const JavaProperty* properties, ULONG count) {
        if (count > 0 && !properties) return E_POINTER;
        std::vector<std::string> texts;
        texts.reserve(count);
        // The name user.dir with the value /tmp gives the option -Duser.dir=/tmp.
        for (ULONG i = 0; i < count; ++i)
            texts.push_back("-D" + narrow(properties[i].name) + "=" + narrow(properties[i].value));
        // The options hold pointers into texts, so they are filled in only after the last
        // push_back and texts must stay unchanged until the machine is created. The machine's
        // start-up is the only reader of both arrays, which end with this method.
        std::vector<JavaVMOption> options(count);
        for (ULONG i = 0; i < count; ++i)
            options[i] = JavaVMOption{texts[i].data(), nullptr};
        JavaVMInitArgs arguments{};
        arguments.version = JNI_VERSION_1_4;
        arguments.nOptions = static_cast<jint>(count);
        arguments.options = options.data();
        arguments.ignoreUnrecognized = JNI_TRUE;
        JavaVM* machine = nullptr;
        JNIEnv* env = nullptr;
        // JNI reports success as 0 and errors as negative numbers. The members are set only after
        // success, so a failed start leaves the object closed.
        if (createJavaVM_(&machine, reinterpret_cast<void**>(&env), &arguments) < 0) return E_FAIL;
        machine_ = machine;
        env_ = env;
        // A missing output class is no failure here: call_Static works without it, and run_Main
        // looks for it again and reports it.
        jclass output = env->FindClass(kOutputClass);
        if (output) {
            register_Natives(env, output);
            env->DeleteLocalRef(output);
        } else {
            env->ExceptionClear();
        }
        return S_OK;
    }

    // Can be called at any time, also without a machine. env_ is cleared so that get_Env refuses
    // further calls, and the flag because the bindings belong to the classes of this machine.
    // DestroyJavaVM waits until no other non-daemon Java thread is left, so this call can block.
    void destroy_Machine() {
        env_ = nullptr;
        nativesRegistered_ = false;
        if (machine_) std::exchange(machine_, nullptr)->DestroyJavaVM();
    }

    HMODULE library_ = nullptr;
    CreateJavaVMFunction createJavaVM_ = nullptr;
    JavaVM* machine_ = nullptr;
    JNIEnv* env_ = nullptr;
    bool nativesRegistered_ = false;
    // These references belong to this object; run_Main adds one more for each stream it hands to
    // Java.
    ComPtr<IStream> input_;
    ComPtr<IStream> output_;
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateJVM(IJavaVM** out) {
    return make_Export<CJavaVM>(out);
}

void JNICALL Java_com_morav_JniOutputStream_close(JNIEnv* env, jobject self) {
    jfieldID field = nullptr;
    if (IStream* stream = stream_Of(env, self, &field)) {
        // The field is zeroed before the release, so a second close or a later write finds null
        // and does not touch a stream that may be gone. The reference given back is the one
        // run_Main added.
        env->SetLongField(self, field, jlong{0});
        stream->Release();
    }
}

void JNICALL Java_com_morav_JniOutputStream_write__I(JNIEnv* env, jobject self, jint b) {
    if (IStream* stream = stream_Of(env, self)) {
        // As with Java's OutputStream.write(int), only the low 8 bits count: 0x141 writes the byte
        // 0x41.
        BYTE byte = static_cast<BYTE>(b & 0xFF);
        stream->Write(&byte, 1, nullptr);
    }
}

void JNICALL Java_com_morav_JniOutputStream_write___3BII(JNIEnv* env, jobject self, jbyteArray b, jint off,
                                                         jint len) {
    if (!b) return;
    jsize length = env->GetArrayLength(b);
    // A range outside the array writes nothing.
    if (off < 0 || len <= 0 || off >= length) return;
    // The sum is taken in 64 bits, since off + len can exceed a jint. A range that runs past the
    // end is cut: with 100 bytes, off 90 and len 50, end is min(140, 100) = 100 and 10 bytes are
    // written.
    jsize end = static_cast<jsize>(std::min<jlong>(jlong{off} + len, length));
    jbyte* bytes = env->GetByteArrayElements(b, nullptr);
    if (!bytes) {
        env->ExceptionClear();
        return;
    }
    if (IStream* stream = stream_Of(env, self))
        stream->Write(bytes + off, static_cast<ULONG>(end - off), nullptr);
    // Must run whether or not a stream was found, because the elements stay pinned or copied until
    // they are released.
    env->ReleaseByteArrayElements(b, bytes, 0);
}

}  // extern "C"
