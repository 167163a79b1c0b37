/*
 * JobPool.cpp -- see JobPool.h. Jobs are started with fork and exec of the mvcheck binary, so that
 * nothing of the parent (its scratch machine, its registry connection) carries over into a job.
 */
#include "JobPool.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <map>

namespace mv::mvcheck {

namespace {

// Returns the child's process id, or -1 when the fork failed. The whole argument list is built
// before the fork, so the child has nothing to do but execv. If that fails, _exit(127) ends the
// child without running the parent's exit handlers or flushing its buffered output a second time,
// and run reports status 127 to finished.
pid_t startJob(const std::string& program, const JobRequest& request)
{
    std::vector<std::string> words = {program, "--preview-job"};
    for (const std::string& w : jobWords(request))
        words.push_back(w);
    // These pointers go into the strings of words, so words must not change from here on.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

} // namespace

void JobPool::run(const std::function<void(const JobRequest&)>& started,
                  const std::function<void(const JobRequest&, int status)>& finished)
{
    // From here on queue_ only collects what the finished callback adds.
    std::deque<JobRequest> waiting(queue_.begin(), queue_.end());
    queue_.clear();
    std::map<pid_t, JobRequest> running;
    while (!waiting.empty() || !running.empty()) {
        while (!waiting.empty() && static_cast<int>(running.size()) < slots_) {
            JobRequest request = waiting.front();
            waiting.pop_front();
            started(request);
            pid_t pid = startJob(program_, request);
            if (pid < 0)
                finished(request, -1);
            else
                running[pid] = request;
        }
        // With every start failed there is no child to wait for.
        if (running.empty())
            continue;
        int status = 0;
        pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        auto it = running.find(pid);
        if (it == running.end())
            continue;
        // Copied, as erase destroys the map's entry and the callbacks still need the request.
        JobRequest request = it->second;
        running.erase(it);
        finished(request, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        waiting.insert(waiting.end(), queue_.begin(), queue_.end());
        queue_.clear();
    }
}

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Without a readable affinity mask one core is assumed.
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    int count = CPU_COUNT(&set);
    return count < 1 ? 1 : count;
}

} // namespace mv::mvcheck
