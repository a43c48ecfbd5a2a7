/*
 * Runs a child program and keeps it alive so a test can trade lines with it. start wires two pipes
 * to the child's stdin and stdout. send writes whole lines. readLine collects stdout in pending
 * and returns one line at a time within a deadline. closeInput ends the child's input, and
 * waitForExit polls for the child's end and stores its status. The destructor closes input, waits
 * up to five seconds, then kills and reaps.
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <juce_core/juce_core.h>

// The child gets this process's environment through posix_spawn.
extern char** environ;

/** A child process that keeps running while the test talks to it: lines go
    to its stdin and come back from its stdout, both pipes. Its stderr is the
    test's own. */
class LiveChild
{
public:
    LiveChild() = default;
    LiveChild (const LiveChild&) = delete;
    LiveChild& operator= (const LiveChild&) = delete;

    ~LiveChild()
    {
        if (pid > 0)
        {
            closeInput();

            // Closing stdin first lets a child that reads to end of input finish by itself; only
            // after five seconds is it killed, and the second wait reaps it.
            if (waitForExit (5000) == timedOut)
            {
                kill (pid, SIGKILL);
                waitForExit (5000);
            }
        }

        if (output >= 0)
            close (output);
    }

    /** Starts the program; false (with nothing running) when it cannot. */
    bool start (const juce::StringArray& command)
    {
        // A child that has gone away must not end the test with SIGPIPE.
        signal (SIGPIPE, SIG_IGN);

        int toChild[2], fromChild[2];

        // Without O_CLOEXEC the child would inherit toChild[1] and never see end of input after
        // closeInput; dup2 clears the flag on the copies it makes, so stdin and stdout stay open.
        if (pipe2 (toChild, O_CLOEXEC) != 0)
            return false;

        if (pipe2 (fromChild, O_CLOEXEC) != 0)
        {
            close (toChild[0]);
            close (toChild[1]);
            return false;
        }

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2 (&actions, fromChild[1], STDOUT_FILENO);

        std::vector<std::string> words;

        for (const auto& word : command)
            words.push_back (word.toStdString());

        std::vector<char*> argv;

        for (auto& word : words)
            argv.push_back (word.data());

        argv.push_back (nullptr);

        // Plain posix_spawn does no PATH search, so argv[0] must be a path; words owns the strings
        // that argv points into.
        const int result = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        // The parent drops the child's ends, or readLine could never see end of output while the
        // parent itself held the write end.
        close (toChild[0]);
        close (fromChild[1]);

        if (result != 0)
        {
            pid = -1;
            close (toChild[1]);
            close (fromChild[0]);
            return false;
        }

        input = toChild[1];
        output = fromChild[0];
        return true;
    }

    bool send (const std::string& line)
    {
        if (input < 0)
            return false;

        const auto text = line + "\n";

        // Partial writes continue from done; a write of zero or an error, such as EPIPE now that
        // SIGPIPE is ignored, returns false.
        for (size_t done = 0; done < text.size();)
        {
            const auto n = write (input, text.data() + done, text.size() - done);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
                return false;

            done += (size_t) n;
        }

        return true;
    }

    /** The next line of output without its newline, or nothing when none
        came within the time given or the output ended. */
    std::optional<std::string> readLine (int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

        for (;;)
        {
            // Buffered lines come out before any new read: pending "a\nb" returns "a" and keeps
            // "b".
            if (const auto newline = pending.find ('\n'); newline != std::string::npos)
            {
                auto line = pending.substr (0, newline);
                pending.erase (0, newline + 1);
                return line;
            }

            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();

            if (output < 0 || left <= 0)
                return std::nullopt;

            pollfd fd { output, POLLIN, 0 };

            // A timeout or failed poll loops back, where left is recomputed, so the total wait
            // stays within timeoutMs.
            if (poll (&fd, 1, (int) left) <= 0)
                continue;

            char buffer[4096];
            const auto n = read (output, buffer, sizeof (buffer));

            if (n < 0 && errno == EINTR)
                continue;

            // After end of output, complete lines still in pending are returned; text after the
            // last newline never is.
            if (n <= 0)
            {
                close (output);
                output = -1;
                continue;
            }

            pending.append (buffer, (size_t) n);
        }
    }

    void closeInput()
    {
        if (input >= 0)
            close (input);

        input = -1;
    }

    // Lies outside exit codes 0 to 255 and negated signal numbers.
    static constexpr int timedOut = -1000;

    /** The exit code, -(signal) when a signal ended it, or timedOut. */
    int waitForExit (int timeoutMs)
    {
        // Once reaped, later calls return the stored status.
        if (pid <= 0)
            return exitStatus;

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

        for (;;)
        {
            int status = 0;
            const auto done = waitpid (pid, &status, WNOHANG);

            if (done == pid)
            {
                pid = -1;
                // A child ended by SIGKILL gives -9.
                exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -WTERMSIG (status);
                return exitStatus;
            }

            if (done < 0 || std::chrono::steady_clock::now() >= deadline)
                return timedOut;

            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }

    bool isRunning() const { return pid > 0; }

    /** Sends a signal to the child, if it runs. */
    void sendSignal (int number) const
    {
        if (pid > 0)
            kill (pid, number);
    }

private:
    pid_t pid = -1;
    int input = -1, output = -1;
    // Before any child has been reaped, waitForExit reports timedOut.
    int exitStatus = timedOut;
    std::string pending;
};
