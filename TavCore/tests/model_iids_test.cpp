// Every interface of the data model has the identity its header names, and no two share one.
#include <gtest/gtest.h>
