// The tables a library keeps of its own live things (drawing objects, device contexts,
// registered bitmaps). Each library has its own copy of this code and so of its tables, and a
// host may load and unload a plug-in library many times: a table must not outlive the
// library, or every unload loses it.
//
// A table is made on first use and stays while anything is in it, so that whatever is
// released late (during static destruction) still finds it. The FreedAtUnload beside it frees
// it, once empty, as the library is unloaded or the process ends; whatever is still in it
// then is a leak of its own, and the leak checker reports that.
#pragma once

namespace platform {

template <typename Table> class LibraryTable {
public:
    constexpr LibraryTable() = default;
    LibraryTable(const LibraryTable&) = delete;
    LibraryTable& operator=(const LibraryTable&) = delete;

    Table& operator()() {
        if (!table_) {
            table_ = new Table;
        }
        return *table_;
    }

    // The table if it was made, without making it: a lookup needs no memory.
    Table* ifMade() const { return table_; }

    bool empty() const { return !table_ || table_->empty(); }

    // Frees the table if nothing is in it; a later use makes a new one.
    void freeIfEmpty() {
        if (table_ && table_->empty()) {
            delete table_;
            table_ = nullptr;
        }
    }

private:
    // A plain pointer, so the table stays usable until the library's last destructor ran.
    Table* table_ = nullptr;
};

// Declared after its table at namespace scope: its destructor then runs as the library is
// unloaded, after the destructors of the statics made on first use.
template <typename Table> class FreedAtUnload {
public:
    explicit FreedAtUnload(LibraryTable<Table>& table) : table_(table) {}
    FreedAtUnload(const FreedAtUnload&) = delete;
    FreedAtUnload& operator=(const FreedAtUnload&) = delete;
    ~FreedAtUnload() { table_.freeIfEmpty(); }

private:
    LibraryTable<Table>& table_;
};

} // namespace platform
