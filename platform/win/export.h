// Marks the functions and classes a shared library exports; everything else stays hidden.
#pragma once

#define TAV_EXPORT __attribute__((visibility("default")))
