// The native methods of com.morav.JniOutputStream under their JNI names, exported for the virtual machine.
#pragma once

#include <jni.h>

#include "platform/win/export.h"

extern "C" {
TAV_EXPORT void JNICALL Java_com_morav_JniOutputStream_write__I(JNIEnv* env, jobject self, jint b);
TAV_EXPORT void JNICALL Java_com_morav_JniOutputStream_write___3BII(JNIEnv* env, jobject self, jbyteArray b,
                                                                    jint off, jint len);
TAV_EXPORT void JNICALL Java_com_morav_JniOutputStream_close(JNIEnv* env, jobject self);
}
