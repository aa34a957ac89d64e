// The target that builds the test programs' precompiled header compiles this file: the header
// (see cmake/tests.cmake) is all it is for.
