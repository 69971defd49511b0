#pragma once

namespace store {

// Hands memory that the program has freed back to the system, where the allocator keeps it
// otherwise: after a large reminders file is read, the parser's memory lies between the records
// and would stay resident. Does nothing where the allocator offers no such call.
void returnFreedMemory();

} // namespace store
