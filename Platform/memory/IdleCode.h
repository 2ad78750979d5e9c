#pragma once

namespace orvel {

// The code the program holds in memory while it idles, and the way back to
// it. What a job runs of the libraries (drawing, text, picture coding) stays
// resident after the job, so a program that idles between jobs would keep the
// code of every job it ever ran. The pages let go of are read again from the
// files at the job's next run, mostly from the system's cache. The work runs
// on a queue of its own; the calls return at once. Any thread.
namespace IdleCode {

// Notes the pages of the libraries' code and constants resident now as those
// of the idle program. Called once the program has started and settled.
void noteIdle();

// Lets go of the pages of code and constants that became resident since
// noteIdle(), in the libraries loaded then and in those loaded since; nothing
// before the note. Called when a job has been over for a while.
void returnToIdle();

} // namespace IdleCode

} // namespace orvel
