/*
 * JobPool.h -- running preview jobs side by side, each as "mvcheck --preview-job ..." in a process
 * of its own, at most a given number at a time. A finished job may add the jobs that follow it.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "PreviewJob.h"

namespace mv::mvcheck {

class JobPool {
public:
    // program: the mvcheck binary; slots: how many jobs run at once (at least 1).
    JobPool(std::string program, int slots) : program_(std::move(program)), slots_(slots < 1 ? 1 : slots) {}

    void add(const JobRequest& request) { queue_.push_back(request); }
    // Runs until every job has ended, those added meanwhile included. started is called as a job
    // starts, finished when it has ended with its exit status (-1: it could not start or was killed).
    void run(const std::function<void(const JobRequest&)>& started,
             const std::function<void(const JobRequest&, int status)>& finished);

private:
    std::string program_;
    int slots_;
    std::vector<JobRequest> queue_;
};

// The cores this process may run on (its CPU affinity), at least 1.
int usableCores();

} // namespace mv::mvcheck
