#pragma once

// The values of bars share characters with the texts made before them on the same thread (short
// lines, the beginning of formatted texts): each thread keeps the last of these to share with
// the next values it makes. Strings count their holders with atomics, so sharing across threads
// is sound; but a thread that hands the values it made to another (a worker of the plan reader)
// lets its kept texts go first, so that from then on only the values' new owner touches their
// characters, and the race detector, which does not see Qt's own counting, sees that too.
void DropValueThreadShares();
