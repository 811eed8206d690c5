// Runs a function in a forked child process and hands back the text it returned, so a test can show
// that a seeded result is the same in a second process (nothing hangs on addresses or on the state
// of the first process).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>

template <typename F> std::string RunInChildProcess(F function)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = fork();
    if (pid < 0)
        return "fork failed";
    if (pid == 0)
    {
        close(fds[0]);
        const std::string text = function();
        std::size_t written = 0;
        while (written < text.size())
        {
            const ssize_t n = write(fds[1], text.data() + written, text.size() - written);
            if (n <= 0)
                break;
            written += std::size_t(n);
        }
        close(fds[1]);
        _exit(0); // no exit handlers, no leak report of the copied heap
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "child failed";
}
