#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// A program run with its whole process tree kept, so that ending it ends
// everything it started, also what left its process group or started a
// session of its own.
//
// The program runs under a keeper, a process of ours that is its parent and
// a subreaper (every orphan of the tree is handed to it rather than to
// init). The keeper ends the whole tree (asked to stop, then after `graceMs`
// killed) when it is asked to stop (SIGTERM) and when the program has ended
// by itself; it then ends as the program did: with its exit status, or by
// its signal. The program runs in the current folder, in a process group of
// its own, with no standard input, our standard output and its standard
// error into a pipe.
struct ProcessTreeStart {
    pid_t keeper = -1; // reaped by the caller (waitpid)
    int errors = -1;   // the read end of the program's standard error
    int done = -1;     // reads its end of file once the keeper has ended
    int startError = 0; // the system's error when the program could not be started (the keeper then ends at once)
};

// Starts the program (a path) with its arguments. On a failed start,
// startError is set; keeper, errors and done are then set too unless the
// keeper itself could not be made (keeper -1, nothing to close).
ProcessTreeStart StartProcessTree(const QString &program, const QStringList &arguments, int graceMs);
