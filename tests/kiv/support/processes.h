#ifndef KIV_TESTS_SUPPORT_PROCESSES_H
#define KIV_TESTS_SUPPORT_PROCESSES_H

// Real processes and real file systems for the tests of files written while something
// goes wrong: a child process that writes and waits to be told to go on (or is killed),
// and a small tmpfs that fills up or is read-only.

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace kiv::test {

// A forked child that runs body, which may call waitHere() to tell the parent it got there
// and wait until the parent says go on. The child ends with _exit(body's result).
class Child {
  public:
    explicit Child(std::function<int(Child&)> body) {
        if (pipe(up) != 0 || pipe(down) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(up[0]);
            close(down[1]);
            _exit(body(*this));
        }
        close(up[1]);
        close(down[0]);
    }
    ~Child() {
        if (pid > 0 && !ended) kill();
        close(up[0]);
        close(down[1]);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // In the child: tell the parent, then wait for its word.
    void waitHere() {
        char c = 'r';
        if (write(up[1], &c, 1) != 1) _exit(90);
        if (read(down[0], &c, 1) != 1) _exit(91);
    }
    // In the parent: wait until the child reached waitHere(); false when it ended first.
    bool reached() {
        char c;
        return read(up[0], &c, 1) == 1;
    }
    // In the parent: let the child go on and give its exit status.
    int goOn() {
        char c = 'g';
        if (write(down[1], &c, 1) != 1) return -1;
        return wait();
    }
    void kill() {
        ::kill(pid, SIGKILL);
        wait();
    }
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool started() const { return pid > 0; }

  private:
    int up[2] = {-1, -1};
    int down[2] = {-1, -1};
    pid_t pid = -1;
    bool ended = false;
};

// A tmpfs of `bytes` bytes mounted on a fresh directory (needs root); mounted() is false
// where that is not possible. readOnly() remounts it read-only.
class SmallTmpfs {
  public:
    explicit SmallTmpfs(const std::string& where, long bytes) : dir(where) {
        mkdir(dir.c_str(), 0755);
        const std::string options = "size=" + std::to_string(bytes);
        on = geteuid() == 0 && mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallTmpfs() {
        if (on) umount2(dir.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    bool mounted() const { return on; }
    bool readOnly() {
        return on && mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    std::string file(const std::string& name) const { return dir + "/" + name; }

  private:
    std::string dir;
    bool on = false;
};

}  // namespace kiv::test

#endif
