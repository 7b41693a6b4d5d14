// Another copy of this program, started to take part of a batch: its standard input and output
// are a connection to this process, its standard error is ours (worker_process_*.cpp).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarquel::cli {

class WorkerProcess {
 public:
  // Starts the running program again with the arguments words, in our folder and environment,
  // with environment ("NAME=VALUE") added in place of any NAME of ours when not empty. Throws
  // InputError saying why it cannot be started.
  WorkerProcess(const std::vector<std::string>& words, const std::string& environment);
  // Closes the connection and waits for the process to end.
  ~WorkerProcess();
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;

  // Writes all of data to the process's standard input; false when it has gone.
  bool write(std::string_view data);
  // Reads what the process wrote to its standard output, at most size bytes; 0 once it has
  // closed it or ended.
  size_t read(char* data, size_t size);
  // Closes the connection, waits for the process to end and says how it did: "with exit
  // status 3", "by signal 9 (Killed)".
  std::string wait();

 private:
  struct Process;
  std::unique_ptr<Process> process_;
};

}  // namespace tarquel::cli
