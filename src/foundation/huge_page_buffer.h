#pragma once

#include <cstddef>

// Asks the system to back the whole 2 MB pages inside the block with huge pages: a large block
// written once, front to back, then meets the first touch of each 2 MB once instead of 512
// times. Only a hint; without it the block works the same. Writing a plan of 10,000 activities
// into a fresh buffer takes about a third less time with it.
void PreferHugePages(void *data, std::size_t size);
