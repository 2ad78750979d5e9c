#include "Platform/memory/ResidentCode.h"
#include "Platform/modules/LoadableModule.h"
#include "Platform/testing/ResidentPages.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace orvel {
namespace {

// Any address in this test program: the test module is built beside it.
const int kAddressInTests = 0;
const QString kModuleFile = QStringLiteral("OrvelTestGreetingModule.so");

// The pages resident in before that are not resident in after.
int pagesLost(const ResidentCode::Residency& before, const ResidentCode::Residency& after)
{
    int lost = 0;
    for (const auto& [start, present] : before) {
        const auto now = after.find(start);
        for (size_t page = 0; page < present.size(); ++page)
            lost += present[page] && (now == after.end() || page >= now->second.size() || !now->second[page]);
    }
    return lost;
}

TEST(ResidentCodeTest, CodeRunSinceTheResidencyWasTakenGoesAndWhatWasResidentThenStays)
{
    LoadableModule module(kModuleFile, &kAddressInTests);
    const auto answer = module.function<int()>("orvelTestAnswer");
    ASSERT_TRUE(answer.isSuccess()) << answer.error().toStdString();
    module.releaseResidentCode();
    ASSERT_EQ(testing::residentCodeBytes(kModuleFile), 0);

    // Taking the residency reads each library's headers, which then count
    // as resident at the time.
    const ResidentCode::Residency before = ResidentCode::residency();
    ASSERT_FALSE(before.empty());
    const qint64 residentThen = testing::residentCodeBytes(kModuleFile);
    ASSERT_EQ(answer.value()(), 42);
    ASSERT_GT(testing::residentCodeBytes(kModuleFile), residentThen);

    ResidentCode::releaseSince(before);

    EXPECT_EQ(testing::residentCodeBytes(kModuleFile), residentThen);
    EXPECT_EQ(pagesLost(before, ResidentCode::residency()), 0);
    EXPECT_EQ(answer.value()(), 42);
}

// Nothing noted: every library counts as loaded since, and the program runs
// on with all its code read again from the files.
TEST(ResidentCodeTest, ReleasingAllCodeLosesNothingTheProgramRuns)
{
    LoadableModule module(kModuleFile, &kAddressInTests);
    const auto answer = module.function<int()>("orvelTestAnswer");
    ASSERT_TRUE(answer.isSuccess()) << answer.error().toStdString();
    const QString qtCore = QStringLiteral("libQt6Core.so");
    const qint64 qtCoreBefore = testing::residentCodeBytes(qtCore);
    ASSERT_GT(qtCoreBefore, 0);
    // Release builds link Orvel's own code into the program.
    const QString program = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
    const qint64 programBefore = testing::residentCodeBytes(program);
    ASSERT_GT(programBefore, 0);

    ResidentCode::releaseSince({});

    EXPECT_EQ(testing::residentCodeBytes(kModuleFile), 0);
    // Reading the figure runs some of Qt's code and the program's again, far
    // less than was resident.
    EXPECT_LT(testing::residentCodeBytes(qtCore), qtCoreBefore / 2) << "libraries loaded before count as loaded since";
    EXPECT_LT(testing::residentCodeBytes(program), programBefore / 2) << "the program's own code counts too";
    EXPECT_EQ(answer.value()(), 42);
}

#if defined(__x86_64__)
// Writes code over the function's first bytes, as a debugger sets a
// breakpoint: the process then holds a copy of its own of that page.
void patchCode(void* function, const unsigned char* code, size_t size)
{
    const auto pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
    void* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(function) & ~(pageSize - 1));
    ASSERT_EQ(mprotect(page, pageSize, PROT_READ | PROT_WRITE | PROT_EXEC), 0);
    std::memcpy(function, code, size);
    ASSERT_EQ(mprotect(page, pageSize, PROT_READ | PROT_EXEC), 0);
}

TEST(ResidentCodeTest, CodeTheProcessChangedStaysAsChanged)
{
    LoadableModule module(kModuleFile, &kAddressInTests);
    const auto answer = module.function<int()>("orvelTestAnswer");
    ASSERT_TRUE(answer.isSuccess()) << answer.error().toStdString();
    // mov eax, 43; ret
    const unsigned char answer43[] = {0xb8, 0x2b, 0x00, 0x00, 0x00, 0xc3};
    patchCode(reinterpret_cast<void*>(answer.value()), answer43, sizeof answer43);
    ASSERT_EQ(answer.value()(), 43);

    ResidentCode::releaseSince({});

    EXPECT_EQ(answer.value()(), 43) << "the page was dropped and read again from the file";
}
#endif

} // namespace
} // namespace orvel
