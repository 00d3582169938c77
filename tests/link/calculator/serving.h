#pragma once

// The serving side of the virtual calculator: it holds programs, lists them
// and hands them over when the computer asks, and takes the programs the
// computer sends (several in one session), on the TI-83 Plus link protocol or
// the TI-84 Plus's own USB protocol.
//
//   virtual_calculator PROTOCOL serve[:FAULT] REPORT HOLDING
//
// HOLDING is a file of what the calculator holds, one variable a line:
//
//   var NAMEHEX TYPE ARCHIVED DATAHEX     (the variable's data as the
//                                          calculator keeps it: a program's
//                                          starts with its size word)
//   free RAM ARCHIVE                      (the free memory it reports)
//   room N                                (it takes N programs, then its
//                                          memory is full)
//
// FAULT makes it a hostile calculator (or, with missing-skip and missing-eot,
// one that says it has no such program for every program it listed): one of ServingFaults() (forced), or
// "random:SEED" (a fault and its numbers drawn from the seed). The report
// gains "listed N", "handed NAME", "missing NAME", "stored NAME" (one per
// program taken), "refused CODE" and "fault NAME".

#define restrict __restrict
#include <ticalcs.h>
#undef restrict

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

const std::vector<std::string> &ServingFaults();

// Serves until the computer has been silent for a minute or `switchedOff`
// is set.
void ServePrograms(CalcHandle *calc, CableHandle *cable, bool usb, const std::string &fault,
                   const std::string &holding, std::ostream &report, const volatile std::sig_atomic_t &switchedOff);
