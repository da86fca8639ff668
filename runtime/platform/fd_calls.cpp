// The count of fd calls: every call of this program that can make another fd ready (a write,
// a read that frees room, a connect, a close) passes through here on its way to the C library
// (the linker's --wrap, set for every program that links the platform) and adds one to a
// counter that the test process, the chassis and its CPU processes share. A CPU looks at the
// fds its tasks wait on only when the counter has moved since it last looked (or every so
// many turns); a look is a system call, and most turns make no fd call at all.
#include "runtime/platform/fd_calls.h"

#include <atomic>
#include <cerrno>
#include <new>

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

std::atomic<std::atomic<uint32_t>*> g_count{nullptr};

inline void counted() {
    if (std::atomic<uint32_t>* c = g_count.load(std::memory_order_relaxed)) {
        c->fetch_add(1, std::memory_order_relaxed);
    }
}

// A call that would have blocked did nothing (a poll of a listener or of an empty socket).
template <typename R>
inline R counted(R r) {
    if (!(r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) counted();
    return r;
}

}  // namespace

void sim_fd_calls_share() {
    if (g_count.load()) return;
    // One page for the life of the process, inherited by every process forked after this.
    void* mem = mmap(nullptr, sizeof(std::atomic<uint32_t>), PROT_READ | PROT_WRITE,
                     MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) return;   // sim_fd_calls stays 0: then every look is made
    g_count.store(new (mem) std::atomic<uint32_t>(1));
}

uint32_t sim_fd_calls() {
    std::atomic<uint32_t>* c = g_count.load(std::memory_order_relaxed);
    return c ? c->load(std::memory_order_relaxed) : 0;
}

void sim_fd_calls_note() { counted(); }

extern "C" {

ssize_t __real_read(int fd, void* buf, size_t n);
ssize_t __real_write(int fd, const void* buf, size_t n);
ssize_t __real_readv(int fd, const iovec* iov, int n);
ssize_t __real_writev(int fd, const iovec* iov, int n);
ssize_t __real_recv(int fd, void* buf, size_t n, int flags);
ssize_t __real_recvfrom(int fd, void* buf, size_t n, int flags, sockaddr* from, socklen_t* len);
ssize_t __real_recvmsg(int fd, msghdr* msg, int flags);
ssize_t __real_send(int fd, const void* buf, size_t n, int flags);
ssize_t __real_sendto(int fd, const void* buf, size_t n, int flags, const sockaddr* to,
                      socklen_t len);
ssize_t __real_sendmsg(int fd, const msghdr* msg, int flags);
int __real_connect(int fd, const sockaddr* to, socklen_t len);
int __real_accept(int fd, sockaddr* from, socklen_t* len);
int __real_accept4(int fd, sockaddr* from, socklen_t* len, int flags);
int __real_listen(int fd, int backlog);
int __real_shutdown(int fd, int how);
int __real_close(int fd);
int __real_dup2(int fd, int to);
int __real_dup3(int fd, int to, int flags);

// Each counts after the call, so that whoever sees the new count also sees what it did.
// (errno is left as the call set it.)
ssize_t __wrap_read(int fd, void* buf, size_t n) {
    return counted(__real_read(fd, buf, n));
}
ssize_t __wrap_write(int fd, const void* buf, size_t n) {
    return counted(__real_write(fd, buf, n));
}
ssize_t __wrap_readv(int fd, const iovec* iov, int n) {
    return counted(__real_readv(fd, iov, n));
}
ssize_t __wrap_writev(int fd, const iovec* iov, int n) {
    return counted(__real_writev(fd, iov, n));
}
ssize_t __wrap_recv(int fd, void* buf, size_t n, int flags) {
    return counted(__real_recv(fd, buf, n, flags));
}
ssize_t __wrap_recvfrom(int fd, void* buf, size_t n, int flags, sockaddr* from, socklen_t* len) {
    return counted(__real_recvfrom(fd, buf, n, flags, from, len));
}
ssize_t __wrap_recvmsg(int fd, msghdr* msg, int flags) {
    return counted(__real_recvmsg(fd, msg, flags));
}
ssize_t __wrap_send(int fd, const void* buf, size_t n, int flags) {
    return counted(__real_send(fd, buf, n, flags));
}
ssize_t __wrap_sendto(int fd, const void* buf, size_t n, int flags, const sockaddr* to,
                      socklen_t len) {
    return counted(__real_sendto(fd, buf, n, flags, to, len));
}
ssize_t __wrap_sendmsg(int fd, const msghdr* msg, int flags) {
    return counted(__real_sendmsg(fd, msg, flags));
}
int __wrap_connect(int fd, const sockaddr* to, socklen_t len) {
    return counted(__real_connect(fd, to, len));
}
int __wrap_accept(int fd, sockaddr* from, socklen_t* len) {
    return counted(__real_accept(fd, from, len));
}
int __wrap_accept4(int fd, sockaddr* from, socklen_t* len, int flags) {
    return counted(__real_accept4(fd, from, len, flags));
}
int __wrap_listen(int fd, int backlog) {
    return counted(__real_listen(fd, backlog));
}
int __wrap_shutdown(int fd, int how) {
    return counted(__real_shutdown(fd, how));
}
int __wrap_close(int fd) {
    return counted(__real_close(fd));
}
int __wrap_dup2(int fd, int to) {
    return counted(__real_dup2(fd, to));
}
int __wrap_dup3(int fd, int to, int flags) {
    return counted(__real_dup3(fd, to, flags));
}

}  // extern "C"
