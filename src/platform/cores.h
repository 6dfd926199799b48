#pragma once
// The processor cores this process may run on (its affinity mask, which a
// user or a container can narrow), for sizing the threads of a parallel job.

namespace platform {

int UsableCores();

}  // namespace platform
