#pragma once

// The calculator link libraries (cables and calculators), for C++: their
// headers use C's `restrict`.
#define restrict __restrict
#include <ticalcs.h>
#include <ticables.h>
#include <tifiles.h>
#include <cmdz80.h>
#include <dbus_pkt.h>
#include <dusb_rpkt.h>
#include <dusb_vpkt.h>
#include <dusb_cmd.h>
#undef restrict
