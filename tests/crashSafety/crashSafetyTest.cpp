// Every file the program saves is killed part way: the process that writes it
// (crashSafetyWriter) dies by SIGKILL at each step of the write in turn, and
// the disk must then hold the old file or the new one, whole. A temporary of
// the write is left beside it only by a kill between its naming and its
// rename (or at any step on a file system without unnamed files), and the
// next save removes it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/drive/posixDrive.h"
#include "sim/tempDirectory.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Every file in `directory`, by name.
Files filesIn(const fs::path& directory) {
  Files files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    files[entry.path().filename().string()] = readFile(entry.path());
  }
  return files;
}

// How a run of the writer ended: killed at its step, or its exit status.
struct WriterRun {
  bool killed = false;
  int status = -1;
};

// Runs one save; `killAt` is the step of the write at which it dies.
WriterRun runWriter(const std::string& kind, const fs::path& directory, int generation,
                    std::optional<int> killAt = std::nullopt) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "TMPDIR=", 7) != 0) env.emplace_back(*e);
  }
  // The writer's test machine makes a temporary directory of its own, which
  // a killed writer cannot remove: it goes with this one.
  const sim::TempDirectory writerTemporaries;
  env.push_back("TMPDIR=" + writerTemporaries.path().string());
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {CRASH_SAFETY_WRITER, kind, directory.string(), std::to_string(generation)};
  if (killAt) args.push_back(std::to_string(*killAt));
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
  EXPECT_EQ(spawned, 0) << std::strerror(spawned);
  WriterRun run;
  if (spawned != 0) return run;
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(wstatus)) {
    run.killed = WTERMSIG(wstatus) == SIGKILL;
    EXPECT_TRUE(run.killed) << "died of signal " << WTERMSIG(wstatus);
  } else {
    run.status = WEXITSTATUS(wstatus);
  }
  return run;
}

// One kind of save: the files it writes, and what lies in the directory
// before the old generation (generation 1) is saved over it. A kind whose
// old file is its seed (the conversion) runs the writer only for the new one.
struct Kind {
  const char* name;
  std::vector<std::string> targets;
  std::function<void(const fs::path&)> seed;
  bool seedIsOld = false;
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {"configuration", {"A.IC"}, [](const fs::path&) {}},
      {"conversion",
       {"A.IC"},
       [](const fs::path& d) { ASSERT_EQ(runWriter("oldConfiguration", d, 0).status, 0); },
       true},
      // The settings file is only ever rewritten, never made; the bytes
      // after its settings stay.
      {"settings",
       {"PBXCON.CFG", "PBXCON.WIN"},
       [](const fs::path& d) { writeFile(d / "PBXCON.CFG", std::string(122, '\0') + "tail"); }},
      {"defaults", {"DEFAULT.DAT"}, [](const fs::path&) {}},
      {"report", {"REPORT.TXT"}, [](const fs::path&) {}},
      // The command line's output files, made before the exchange is asked.
      {"fetch", {"A.IC", "A.CNT"}, [](const fs::path&) {}},
  };
  return all;
}

// The directory as it stands before the new generation is saved.
void prepareOld(const Kind& kind, const fs::path& directory) {
  kind.seed(directory);
  if (!kind.seedIsOld) {
    ASSERT_EQ(runWriter(kind.name, directory, 1).status, 0);
  }
}

// Whether files on the file system of `directory` may be made without a name,
// which the writes use where they can.
bool hasUnnamedFiles(const fs::path& directory) {
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

class CrashSafety : public ::testing::TestWithParam<Kind> {};

TEST_P(CrashSafety, KilledAtEveryStepLeavesTheOldFileOrTheNewOneWhole) {
  const Kind& kind = GetParam();
  // The two generations as an undisturbed run writes them.
  Files old, fresh;
  {
    sim::TempDirectory scratch;
    prepareOld(kind, scratch.path());
    old = filesIn(scratch.path());
    ASSERT_EQ(runWriter(kind.name, scratch.path(), 2).status, 0);
    fresh = filesIn(scratch.path());
    ASSERT_EQ(fresh.size(), kind.targets.size()) << "an undisturbed save leaves nothing behind";
  }
  for (const auto& target : kind.targets) {
    ASSERT_TRUE(fresh.count(target)) << target;
    ASSERT_NE(old[target], fresh[target]) << target << ": the generations must differ";
  }

  std::map<std::string, int> keptOld, tookNew;
  int steps = 0;
  int killsThatLeftATemporary = 0;
  for (int killAt = 1;; ++killAt) {
    ASSERT_LT(killAt, 100) << "the save never got to its end";
    sim::TempDirectory directory;
    prepareOld(kind, directory.path());
    const WriterRun run = runWriter(kind.name, directory.path(), 2, killAt);
    if (!run.killed) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(filesIn(directory.path()), fresh) << "step " << killAt << " is past the last";
      steps = killAt - 1;
      break;
    }
    const Files after = filesIn(directory.path());
    for (const auto& target : kind.targets) {
      const auto found = after.find(target);
      // A target that did not exist before may still be missing.
      if (found == after.end()) {
        EXPECT_FALSE(old.count(target)) << target << " vanished, killed at step " << killAt;
        ++keptOld[target];
        continue;
      }
      if (found->second == fresh[target]) {
        ++tookNew[target];
      } else {
        EXPECT_EQ(found->second, old[target])
            << target << " is neither the old file nor the new one, killed at step " << killAt << " ("
            << found->second.size() << " bytes)";
        ++keptOld[target];
      }
    }
    bool leftATemporary = false;
    for (const auto& [name, content] : after) {
      const bool target = std::find(kind.targets.begin(), kind.targets.end(), name) != kind.targets.end();
      const bool temporary = host::temporaryWriter(name).has_value();
      EXPECT_TRUE(target || temporary) << name << " left behind, killed at step " << killAt;
      leftATemporary = leftATemporary || temporary;
    }
    killsThatLeftATemporary += leftATemporary ? 1 : 0;

    // The next save goes through whatever the kill left.
    const WriterRun again = runWriter(kind.name, directory.path(), 2);
    EXPECT_EQ(filesIn(directory.path()), fresh)
        << "after a save that followed a kill at step " << killAt << ": nothing but the new files";
    // A file the kill left converted is not converted again: the second load
    // finds the current form, which the writer counts as nothing written.
    const bool leftConverted =
        kind.name == std::string("conversion") && after.count("A.IC") && after.at("A.IC") == fresh["A.IC"];
    EXPECT_EQ(again.status, leftConverted ? 1 : 0) << "the save after a kill at step " << killAt;
  }
  // Each file was written in its steps: made, at least one part, flushed,
  // named, closed, renamed, its directory synced.
  EXPECT_GE(steps, 7 * static_cast<int>(kind.targets.size()));
  // An unnamed file has a name only between its naming and its rename: after
  // the naming and after the close.
  if (hasUnnamedFiles(sim::TempDirectory().path())) {
    EXPECT_LE(killsThatLeftATemporary, 2 * static_cast<int>(kind.targets.size()));
  }
  for (const auto& target : kind.targets) {
    EXPECT_GT(keptOld[target], 0) << target;
    EXPECT_GT(tookNew[target], 0) << target;
  }
}

// A small file system of its own that fills up for real: a tmpfs mounted on a
// fresh directory, unmounted when it goes.
class SmallDisk {
 public:
  SmallDisk() { mounted_ = ::mount("tmpfs", directory_.path().c_str(), "tmpfs", 0, "size=256k") == 0; }
  ~SmallDisk() {
    if (mounted_) ::umount2(directory_.path().c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const fs::path& path() const { return directory_.path(); }

  void clear() const {
    for (const auto& entry : fs::directory_iterator(path())) fs::remove_all(entry.path());
  }
  // Takes every free block with FILLER.
  void fill() const {
    const int fd = ::open((path() / "FILLER").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
  }

 private:
  sim::TempDirectory directory_;
  bool mounted_ = false;
};

// On a disk that is really full every save fails without touching the old
// files and leaves no temporary file; the saves a user waits for say so
// (their writer reports not written), the silent ones at the end of a run
// keep quiet. Once there is room again the same save goes through.
TEST_P(CrashSafety, RealFullDiskLosesNothing) {
  const Kind& kind = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs could be mounted: " << std::strerror(errno);

  prepareOld(kind, disk.path());
  Files old = filesIn(disk.path());
  disk.fill();
  old["FILLER"] = readFile(disk.path() / "FILLER");

  const WriterRun full = runWriter(kind.name, disk.path(), 2);
  const bool silent = kind.name == std::string("settings") || kind.name == std::string("defaults");
  EXPECT_EQ(full.status, silent ? 0 : 1) << "how the writer ended on the full disk";
  EXPECT_EQ(filesIn(disk.path()), old) << "the full disk changed the files";

  fs::remove(disk.path() / "FILLER");
  ASSERT_EQ(runWriter(kind.name, disk.path(), 2).status, 0) << "the save once there is room";
  sim::TempDirectory reference;
  prepareOld(kind, reference.path());
  ASSERT_EQ(runWriter(kind.name, reference.path(), 2).status, 0);
  EXPECT_EQ(filesIn(disk.path()), filesIn(reference.path()));
}

INSTANTIATE_TEST_SUITE_P(EverySave, CrashSafety, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
