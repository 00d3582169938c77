#pragma once

// The calculator file library, for C++: its headers use C's `restrict`. Its
// log goes through glib's.
#include <glib.h>

#define restrict __restrict
#include <tifiles.h>
#undef restrict
