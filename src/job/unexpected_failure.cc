// The guard around a job's walk: any exception stops the job and becomes
// the report shown after its closing steps.
#include "job/unexpected_failure.h"

#include <exception>

#include "text/cp1251_literal.h"

namespace shifrodel {

Result<void> WalkGuarded(JobContext& job, const std::function<void()>& walk) {
  try {
    walk();
    return {};
  } catch (const std::exception& e) {
    job.state.StopRequested = true;
    return Fail("Непредвиденная ошибка: "_cp1251 + e.what());
  } catch (...) {
    job.state.StopRequested = true;
    return Fail("Непредвиденная ошибка."_cp1251);
  }
}

}  // namespace shifrodel
