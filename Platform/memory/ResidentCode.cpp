#include "Platform/memory/ResidentCode.h"

#include <QFile>

#include <algorithm>
#include <vector>

#include <elf.h>
#include <link.h>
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
        [](dl_phdr_info* library, size_t, void* named) {
            if (!static_cast<const QStringList*>(named)->contains(fileNameOf(*library)) || relocatesItsCode(*library))
                return 0;
            // The pages hold only what the file holds, so dropping them loses
            // nothing: the next use reads them again.
            for (const PageRange& pages : unwrittenPages(*library))
                madvise(reinterpret_cast<void*>(pages.start), pages.end - pages.start, MADV_DONTNEED);
            return 0;
        },
        &named);
}

} // namespace orvel::ResidentCode
