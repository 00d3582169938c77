#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

// How a run kept by this process itself ended (KeepProcessTreeHere).
struct ProcessTreeEnd {
    int startError = 0;    // the system's error when the program could not be started
    int status = 0;        // the program's wait status (waitpid)
    bool timedOut = false; // it ran past its limit, and the tree was ended
};

// The same run, with this process as the keeper: no process of its own is
// made for it. Only for a process that starts no other child and waits for
// nothing else meanwhile, called from its main thread (the command line's
// export): every child it comes to have until the run's end counts as the
// tree's (those it had before, kept across an exec, are left alone). The program's standard error goes
// to `takeErrors(fd)` as it comes (false once the pipe is at its end). At
// the program's end, after `limitMs`, or when this process is asked to stop
// (SIGTERM, SIGINT, SIGHUP), the tree is ended as the keeper ends it; a
// stop asked ends this process afterwards by its signal, as it would have
// without the run.
ProcessTreeEnd KeepProcessTreeHere(const QString &program, const QStringList &arguments, int graceMs,
                                   qint64 limitMs, const std::function<bool(int fd)> &takeErrors);
