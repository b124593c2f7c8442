// What the write-back keeps and refuses on Windows: attributes, a file's mode
// under Wine, a file held open by another program, the case of the file's name,
// a second link; and what it leaves behind; runs that take turns.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "console/console.h"
#include "os/platform.h"
#include "os/windows/system.h"
#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"
#include "tests/windows_process.h"
#include "writeback/temporary_name.h"
#include "writeback/write_policy.h"

namespace {

const std::string kData = "tab = 4\r\n";
const std::string kLockFilePrefix = ".customizer-lock-";
const std::string kComplete = "Sf-key: 188 bytes free\r\nFunction complete!!\r\n";

// Apply's report of a failure of the edit file `ed`.
std::string failureOfEd(int error) {
  return "customizer: ed: " + systemError(error).text() + "\n";
}

class WindowsWriteBack : public testing::Test {
 protected:
  // Makes the edit file under `name`, with `attributes`.
  void make(const std::string& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    path_ = dir_ / name;
    writeFile(path_, before_);
    writeFile(dir_ / "SET.DAT", kData);
    ASSERT_TRUE(SetFileAttributesW(path_.c_str(), attributes));
  }
  ProcessResult apply() {
    return runCustomizer("", dir_.path(), {"--clear-keys", "ed", "set"}, true);
  }
  // The names in the folder: the edit file's and the data file's, nothing left
  // beside; but for the lock file by which runs on the edit file take turns, which
  // stays for the next run.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with(kLockFilePrefix)) found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  DWORD attributes() const { return GetFileAttributesW(path_.c_str()); }

  TempDir dir_;
  std::filesystem::path path_;
  const std::string before_ = toText(makeEditFile(3));
};

TEST_F(WindowsWriteBack, AHiddenFileStaysHidden) {
  make("ED.ARY", FILE_ATTRIBUTE_HIDDEN);
  const ProcessResult result = apply();
  EXPECT_EQ(result.out, kComplete);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(readFile(path_) != before_);
  EXPECT_TRUE(attributes() & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(names(), (std::vector<std::string>{"ED.ARY", "SET.DAT"}));
}

TEST_F(WindowsWriteBack, AReadOnlyFileIsAWriteErrorAndUntouched) {
  make("ED.ARY", FILE_ATTRIBUTE_READONLY);
  const ProcessResult result = apply();
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, failureOfEd(ERROR_ACCESS_DENIED));
  EXPECT_EQ(result.status, ERROR_ACCESS_DENIED);
  EXPECT_TRUE(readFile(path_) == before_);
  EXPECT_TRUE(attributes() & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(names(), (std::vector<std::string>{"ED.ARY", "SET.DAT"}));
}

TEST_F(WindowsWriteBack, AFileHeldWithoutSharingIsASharingViolation) {
  make("ED.ARY");
  const HANDLE held = CreateFileW(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const ProcessResult result = apply();
  CloseHandle(held);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, failureOfEd(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(result.status, ERROR_SHARING_VIOLATION);
  EXPECT_TRUE(readFile(path_) == before_);
}

TEST_F(WindowsWriteBack, TheNameKeepsItsCase) {
  make("Ed.Ary");
  const ProcessResult result = apply();
  EXPECT_EQ(result.out, kComplete);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(readFile(path_) != before_);
  EXPECT_EQ(names(), (std::vector<std::string>{"Ed.Ary", "SET.DAT"}));
}

// Wine's own calls, where the tests run under Wine: the POSIX path of a file,
// and a POSIX program run to its end.
class WineHost {
 public:
  bool present() const { return unixName_ != nullptr && spawn_ != nullptr; }
  std::string unixPath(const std::filesystem::path& path) const {
    char* name = unixName_(std::filesystem::absolute(path).c_str());
    const std::string unixName = name != nullptr ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return unixName;
  }
  // The exit status of the program and arguments `args`.
  int run(std::vector<std::string> args) const {
    std::vector<char*> argv;
    for (std::string& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    return spawn_(argv.data(), 1);
  }

 private:
  using UnixName = char* (*)(LPCWSTR name);
  using Spawn = int (*)(char* const argv[], int wait);
  template <class Call>
  static Call exported(const wchar_t* module, const char* name) {
    return reinterpret_cast<Call>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(module), name)));
  }
  UnixName unixName_ = exported<UnixName>(L"kernel32", "wine_get_unix_file_name");
  Spawn spawn_ = exported<Spawn>(L"ntdll", "__wine_unix_spawnvp");
};

struct ModeCase : NamedCase {
  std::string mode;
};

class WindowsFileMode : public WindowsWriteBack, public testing::WithParamInterface<ModeCase> {};

// Under Wine a file's POSIX mode stands for its security, and a run keeps it.
TEST_P(WindowsFileMode, StaysAsItWasAfterARun) {
  const WineHost wine;
  if (!wine.present()) GTEST_SKIP() << "not under Wine";
  make("ED.ARY");
  const std::string file = wine.unixPath(path_);
  ASSERT_EQ(wine.run({"chmod", GetParam().mode, file}), 0);
  const ProcessResult result = apply();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(readFile(path_) != before_);
  EXPECT_EQ(
      wine.run({"sh", "-c", "test \"$(stat -c %a \"$1\")\" = \"$2\"", "sh", file, GetParam().mode}),
      0)
      << file << " is not of mode " << GetParam().mode;
}

// The owner and the access control list of what `path` names, as bytes;
// nothing where they cannot be read.
std::optional<std::string> securityOf(const std::filesystem::path& path) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                            &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return std::nullopt;
  std::string security(static_cast<const char*>(owner), GetLengthSid(owner));
  if (dacl != nullptr) security.append(reinterpret_cast<const char*>(dacl), dacl->AclSize);
  LocalFree(descriptor);
  return security;
}

// A backup copy (in place: for a second link, or where the new file would not
// have the file's security) has the file's own owner and access control list,
// not those that the folder gives a new file.
TEST_P(WindowsFileMode, OfABackupIsTheFilesOwn) {
  const WineHost wine;
  if (!wine.present()) GTEST_SKIP() << "not under Wine";
  for (const bool secondLink : {false, true}) {
    SCOPED_TRACE(secondLink ? "with a second link" : "with one name");
    make("ED.ARY");
    std::filesystem::remove(dir_ / "ED.ARY~");
    std::filesystem::remove(dir_ / "LINK.ARY");
    if (secondLink) {
      ASSERT_TRUE(CreateHardLinkW((dir_ / "LINK.ARY").c_str(), path_.c_str(), nullptr));
    }
    ASSERT_EQ(wine.run({"chmod", GetParam().mode, wine.unixPath(path_)}), 0);
    const std::optional<std::string> security = securityOf(path_);
    ASSERT_TRUE(security);
    const ProcessResult result =
        runCustomizer("", dir_.path(), {"--backup", "--clear-keys", "ed", "set"}, true);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(readFile(dir_ / "ED.ARY~") == before_);
    EXPECT_TRUE(securityOf(dir_ / "ED.ARY~") == security);
    // Wine gives the owner's entry to the POSIX group too, and a reading entry
    // is reading and executing to it; but others may read or write the backup
    // only where they may the file.
    EXPECT_EQ(wine.run({"sh", "-c", "test $(( 0$(stat -c %a \"$1\") & 06 & ~0$2 )) -eq 0", "sh",
                        wine.unixPath(dir_ / "ED.ARY~"), GetParam().mode}),
              0);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowsFileMode,
                         testing::Values(ModeCase{"OwnerOnly", "600"},
                                         ModeCase{"ReadableByAll", "644"}),
                         kCaseName);

// Only a file on a disk is an edit file: a folder and a device are refused at once.
TEST(WindowsEditName, OfAFolderOrADeviceIsRefused) {
  TempDir dir;
  std::filesystem::create_directory(dir / "FOLDER.ARY");
  writeFile(dir / "SET.DAT", kData);
  const std::pair<const char*, int> cases[] = {{"folder", ERROR_ACCESS_DENIED},
                                               {"nul.", ERROR_INVALID_PARAMETER}};
  for (const auto& [name, status] : cases) {
    const ProcessResult result = runCustomizer("", dir.path(), {"--clear-keys", name, "set"}, true);
    EXPECT_EQ(result.out, "") << name;
    EXPECT_EQ(result.err,
              "customizer: " + std::string(name) + ": " + systemError(status).text() + "\n");
    EXPECT_EQ(result.status, status) << name;
  }
}

// A file of two links is written in place: both names keep showing one file.
TEST_F(WindowsWriteBack, ASecondLinkIsKept) {
  make("ED.ARY");
  const std::filesystem::path link = dir_ / "LINK.ARY";
  ASSERT_TRUE(CreateHardLinkW(link.c_str(), path_.c_str(), nullptr));
  const ProcessResult result = apply();
  EXPECT_EQ(result.out, kComplete);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(readFile(path_) != before_);
  // A replaced name would show the new contents and the other name the old ones.
  EXPECT_TRUE(readFile(link) == readFile(path_));
}

// The file ID of what `path` names, and how many names that file has; nothing
// where it cannot be opened.
std::optional<std::pair<std::uint64_t, DWORD>> fileIdOf(const std::filesystem::path& path) {
  const HANDLE file =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const BOOL known = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!known) return std::nullopt;
  return std::pair{(std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                   info.nNumberOfLinks};
}

// Where the file system gives a file a second name, the backup is the old file
// itself, under a name of its own, and the new file has one name.
TEST_F(WindowsWriteBack, TheBackupIsTheOldFileItself) {
  make("ED.ARY");
  const std::filesystem::path probe = dir_ / "PROBE";
  if (!CreateHardLinkW(probe.c_str(), path_.c_str(), nullptr)) GTEST_SKIP() << "no links here";
  std::filesystem::remove(probe);
  const auto old = fileIdOf(path_);
  ASSERT_TRUE(old);
  const ProcessResult result =
      runCustomizer("", dir_.path(), {"--backup", "--clear-keys", "ed", "set"}, true);
  EXPECT_EQ(result.out, kComplete);
  EXPECT_EQ(result.status, 0) << result.err;
  const auto backup = fileIdOf(dir_ / "ED.ARY~"), now = fileIdOf(path_);
  ASSERT_TRUE(backup && now);
  EXPECT_EQ(*backup, std::pair(old->first, DWORD{1}));
  EXPECT_NE(now->first, old->first);
  EXPECT_EQ(now->second, 1u);
  EXPECT_TRUE(readFile(dir_ / "ED.ARY~") == before_);
  EXPECT_EQ(names(), (std::vector<std::string>{"ED.ARY", "ED.ARY~", "SET.DAT"}));
}

// A run waits for the one that holds the edit file, then loads what that one wrote.
TEST_F(WindowsWriteBack, RunsTakeTurns) {
  make("ED.ARY");
  ProcessResult result;
  Bytes written = toBytes(before_);
  std::thread run;
  {
    WindowsSystem system(WinCalls::real(), makeConsole, GetStdHandle(STD_INPUT_HANDLE),
                         GetStdHandle(STD_OUTPUT_HANDLE));
    const OwnedFile held(system, system.open(path_.string(), Access::edit, NameMatch::exact).value);
    run = std::thread([&] { result = apply(); });
    Sleep(1000);
    EXPECT_TRUE(readFile(path_) == before_);
    written[0] ^= 0xFF;  // outside the field map
    EXPECT_FALSE(replaceContents(system, held.handle(), written).error.failed());
    // Runs take turns by a hidden lock file beside the edit file.
    EXPECT_TRUE(GetFileAttributesW((dir_ / (kLockFilePrefix + "ED.ARY")).c_str()) &
                FILE_ATTRIBUTE_HIDDEN);
  }
  run.join();
  EXPECT_EQ(result.out, kComplete);
  EXPECT_EQ(result.status, 0);
  const Bytes after = toBytes(readFile(path_));
  ASSERT_EQ(after.size(), written.size());
  EXPECT_EQ(after[0], written[0]);
  EXPECT_TRUE(after != written);
}

// An edit file replaced during the run is not written, nor is the file that took
// its name. The run reads its data file from a pipe, which is filled once the edit
// file has been replaced.
TEST_F(WindowsWriteBack, AFileReplacedDuringTheRunIsNotWritten) {
  make("ED.ARY");
  const std::wstring pipeName =
      L"\\\\.\\pipe\\customizer-test-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1,
                                       4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  ProcessResult result;
  std::thread run([&] {
    result = runCustomizer("", dir_.path(),
                           {"--clear-keys", "ed", std::filesystem::path(pipeName).string()}, true);
  });
  // The run has loaded the edit file once it opens its data file.
  ConnectNamedPipe(pipe, nullptr);
  const std::string other = toText(makeEditFile(4));
  writeFile(dir_ / "OTHER", other);
  EXPECT_TRUE(ReplaceFileW(path_.c_str(), (dir_ / "OTHER").c_str(), nullptr, 0, nullptr, nullptr))
      << GetLastError();
  DWORD written = 0;
  WriteFile(pipe, kData.data(), static_cast<DWORD>(kData.size()), &written, nullptr);
  CloseHandle(pipe);
  run.join();
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, failureOfEd(kFileReplacedError));
  EXPECT_EQ(result.status, kFileReplacedError);
  EXPECT_TRUE(readFile(path_) == other);
  EXPECT_EQ(names(), (std::vector<std::string>{"ED.ARY", "SET.DAT"}));
}

// A killed run's temporary file beside the edit file is removed by the next run;
// another file of a like name is not.
TEST_F(WindowsWriteBack, LeftoversOfKilledRunsAreRemoved) {
  make("ED.ARY");
  writeFile(dir_ / temporaryName("ED.ARY", 12345), "left by a killed run");
  writeFile(dir_ / ".customizer-notes", "someone's own");
  const ProcessResult result = apply();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{".customizer-notes", "ED.ARY", "SET.DAT"}));
}

// Eight runs at once on one edit file, each setting another place, round after
// round: every run ends 0 and the file is what the eight give one after another,
// as each run loads what the one before it wrote and the name is never empty.
TEST(WindowsParallelRuns, EightAtOnceEqualTheEightOneAfterAnother) {
  const char* settings[] = {"tab = 8",   "insert = 1",   "indent = 1",   "blink = 1",
                            "color = 5", "bcolor = &12", "fcolor = &34", "ccolor = &56"};
  TempDir dir;
  const std::string start = toText(makeEditFile(21));
  for (std::size_t i = 0; i < std::size(settings); ++i)
    writeFile(dir / ("SET" + std::to_string(i) + ".DAT"), std::string(settings[i]) + "\r\n");
  writeFile(dir / "ED.ARY", start);
  for (std::size_t i = 0; i < std::size(settings); ++i)
    ASSERT_EQ(runCustomizer("", dir.path(), {"--clear-keys", "ed", "set" + std::to_string(i)}, true)
                  .status,
              0);
  const std::string oneAfterAnother = readFile(dir / "ED.ARY");
  constexpr int kRounds = 20;
  int failed = 0, differing = 0;
  for (int round = 0; round < kRounds; ++round) {
    writeFile(dir / "ED.ARY", start);
    std::vector<std::unique_ptr<RunningProgram>> runs;
    for (std::size_t i = 0; i < std::size(settings); ++i)
      runs.push_back(std::make_unique<RunningProgram>(
          dir.path(), std::vector<std::string>{"--clear-keys", "ed", "set" + std::to_string(i)}));
    for (auto& run : runs) {
      const int status = run->finish();
      EXPECT_EQ(status, 0) << "round " << round;
      failed += status != 0;
    }
    const bool same = readFile(dir / "ED.ARY") == oneAfterAnother;
    EXPECT_TRUE(same) << "round " << round;
    differing += !same;
  }
  std::cout << "parallel runs under Windows: " << kRounds << " rounds of " << std::size(settings)
            << " runs, runs that failed " << failed << ", rounds unlike the runs one after another "
            << differing << "\n";
}

}  // namespace
