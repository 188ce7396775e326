// State shared by every effect object that one loaded library makes.
#pragma once

// Set when an effect's editor could not be made; the entry point then returns no record.
// Nothing clears it.
extern bool outOfMemory;
