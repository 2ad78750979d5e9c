#include "Platform/memory/ResidentCode.h"

#include <QFile>

#include <algorithm>
#include <vector>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

namespace orvel::ResidentCode {

namespace {

struct PageRange {
    uintptr_t start;
    uintptr_t end;
};

uintptr_t pageFloor(uintptr_t address, uintptr_t pageSize)
{
    return address & ~(pageSize - 1);
}

uintptr_t pageCeiling(uintptr_t address, uintptr_t pageSize)
{
    return pageFloor(address + pageSize - 1, pageSize);
}

// Whether the loader wrote into the library's code when it loaded it: then
// its code pages are the program's own and must stay.
bool relocatesItsCode(const dl_phdr_info& library)
{
    for (int index = 0; index < library.dlpi_phnum; ++index) {
        const ElfW(Phdr)& header = library.dlpi_phdr[index];
        if (header.p_type != PT_DYNAMIC)
            continue;
        const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(library.dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_TEXTREL || (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL)))
                return true;
        }
    }
    return false;
}

// The pages of the library's segments that are never written: its code and
// constants, as read from its file. A page that a writable segment shares is
// left out, as are the constants the loader relocated (those lie in writable
// segments, made read-only after).
std::vector<PageRange> unwrittenPages(const dl_phdr_info& library)
{
    const auto pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
    std::vector<PageRange> readOnly;
    std::vector<PageRange> writable;
    for (int index = 0; index < library.dlpi_phnum; ++index) {
        const ElfW(Phdr)& header = library.dlpi_phdr[index];
        if (header.p_type != PT_LOAD && header.p_type != PT_GNU_RELRO)
            continue;
        const uintptr_t start = library.dlpi_addr + header.p_vaddr;
        const PageRange pages{pageFloor(start, pageSize), pageCeiling(start + header.p_memsz, pageSize)};
        const bool written = header.p_type == PT_GNU_RELRO || (header.p_flags & PF_W);
        (written ? writable : readOnly).push_back(pages);
    }
    std::vector<PageRange> unwritten;
    for (PageRange pages : readOnly) {
        for (const PageRange& written : writable) {
            if (written.start >= pages.end || written.end <= pages.start)
                continue;
            // Segments follow one another, so a shared page is at either end.
            if (written.start > pages.start)
                pages.end = written.start;
            else
                pages.start = std::min(written.end, pages.end);
        }
        if (pages.start < pages.end)
            unwritten.push_back(pages);
    }
    return unwritten;
}

QString fileNameOf(const dl_phdr_info& library)
{
    return library.dlpi_name ? QFile::decodeName(library.dlpi_name) : QString();
}

// One flag per page of the range: whether this process holds the file's page
// in memory, as /proc/self/pagemap tells (bits 63, present, and 61, a page of
// the file). A page of code the process holds a copy of its own of (where a
// debugger or a probe set a breakpoint) is not the file's: dropping it would
// lose the breakpoint, so it never counts. Empty when pagemap can't be read.
std::vector<bool> presentPages(int pagemap, const PageRange& pages, uintptr_t pageSize)
{
    const size_t count = (pages.end - pages.start) / pageSize;
    std::vector<uint64_t> entries(count);
    const auto bytes = static_cast<ssize_t>(count * sizeof(uint64_t));
    if (pread(pagemap, entries.data(), size_t(bytes), off_t(pages.start / pageSize * sizeof(uint64_t))) != bytes)
        return {};
    std::vector<bool> present(count);
    for (size_t page = 0; page < count; ++page)
        present[page] = ((entries[page] >> 63) & 1) && ((entries[page] >> 61) & 1);
    return present;
}

// Whether the library is the one the kernel maps into every process, which no
// file holds.
bool isKernelsOwn(const dl_phdr_info& library)
{
    return library.dlpi_addr == getauxval(AT_SYSINFO_EHDR);
}

// Whether the entry is the program itself, which the loader lists without a
// name.
bool isTheProgram(const dl_phdr_info& library)
{
    return reinterpret_cast<uintptr_t>(library.dlpi_phdr) == getauxval(AT_PHDR);
}

// Calls visit(pages) for each run of unwritten pages of the program and of
// every library loaded from a file whose code the loader left as the file
// holds it, while the loader lists it. The program counts like a library:
// release builds link most of Orvel's own code into it.
template<typename Visit>
void forEachUnwrittenRange(Visit visit)
{
    dl_iterate_phdr(
        [](dl_phdr_info* library, size_t, void* visitor) {
            const bool fromAFile = isTheProgram(*library) || !fileNameOf(*library).isEmpty();
            if (!fromAFile || isKernelsOwn(*library) || relocatesItsCode(*library))
                return 0;
            for (const PageRange& pages : unwrittenPages(*library))
                (*static_cast<Visit*>(visitor))(pages);
            return 0;
        },
        &visit);
}

} // namespace

QStringList loadedLibraries()
{
    QStringList libraries;
    dl_iterate_phdr(
        [](dl_phdr_info* library, size_t, void* found) {
            const QString fileName = fileNameOf(*library);
            if (!fileName.isEmpty())
                static_cast<QStringList*>(found)->append(fileName);
            return 0;
        },
        &libraries);
    return libraries;
}

void release(const QStringList& libraries)
{
    if (libraries.isEmpty())
        return;
    QStringList named = libraries;
    // Released while the loader lists the library, so that no unloading can
    // hand its addresses to something else meanwhile.
    dl_iterate_phdr(
        [](dl_phdr_info* library, size_t, void* names) {
            if (!static_cast<const QStringList*>(names)->contains(fileNameOf(*library)) || relocatesItsCode(*library))
                return 0;
            // The pages hold only what the file holds, so dropping them loses
            // nothing: the next use reads them again.
            for (const PageRange& pages : unwrittenPages(*library))
                madvise(reinterpret_cast<void*>(pages.start), pages.end - pages.start, MADV_DONTNEED);
            return 0;
        },
        &named);
}

Residency residency()
{
    Residency resident;
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0)
        return resident;
    const auto pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
    forEachUnwrittenRange([&](const PageRange& pages) { resident[pages.start] = presentPages(pagemap, pages, pageSize); });
    close(pagemap);
    return resident;
}

void releaseSince(const Residency& before)
{
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0)
        return;
    const auto pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
    forEachUnwrittenRange([&](const PageRange& pages) {
        const std::vector<bool> present = presentPages(pagemap, pages, pageSize);
        const auto earlier = before.find(pages.start);
        // A range not seen before, or seen with another length, belongs to a
        // library loaded since: all of it is new.
        const bool seen = earlier != before.end() && earlier->second.size() == present.size();
        const auto released = [&](size_t page) { return present[page] && !(seen && earlier->second[page]); };
        for (size_t page = 0; page < present.size();) {
            if (!released(page)) {
                ++page;
                continue;
            }
            const size_t first = page;
            while (page < present.size() && released(page))
                ++page;
            // The pages hold only what the file holds: the next use reads them again.
            madvise(reinterpret_cast<void*>(pages.start + first * pageSize), (page - first) * pageSize, MADV_DONTNEED);
        }
    });
    close(pagemap);
}

} // namespace orvel::ResidentCode
