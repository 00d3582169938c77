#pragma once

// The calculator file library, for C++: its headers use C's `restrict`.
#define restrict __restrict
#include <tifiles.h>
#undef restrict
