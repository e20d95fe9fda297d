// A race for tests of walks by name: exchanges two names of one folder, a real
// folder and a link to the outside, as fast as the system allows, so that a
// walk that checks a name and then opens it by name sees one and opens the other.
#pragma once

#include <atomic>
#include <fcntl.h>
#include <stdio.h>
#include <string>
#include <thread>
#include <unistd.h>

class NameSwapper {
public:
    NameSwapper(const std::string& folder, std::string first, std::string second)
        : dir_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), first_(std::move(first)),
          second_(std::move(second)), thread_([this] { Run(); })
    {}
    ~NameSwapper()
    {
        stop_ = true;
        thread_.join();
        ::close(dir_);
    }
    NameSwapper(const NameSwapper&) = delete;
    NameSwapper& operator=(const NameSwapper&) = delete;

private:
    void Run()
    {
        while (!stop_)
            ::renameat2(dir_, first_.c_str(), dir_, second_.c_str(), RENAME_EXCHANGE);
    }

    int dir_;
    std::string first_;
    std::string second_;
    std::atomic<bool> stop_{false};
    std::thread thread_; // last: it starts once the rest is made
};
