// Leaks blocks on purpose: the sanitizer run passes only when its leak detection reports them,
// which holds the run's leak detection on and its suppressions off our own code.
#include <cstdlib>

namespace {

// Many blocks, since the last one's address may linger on the stack, where it is still reachable.
[[gnu::noinline]] void leak()
{
    for (int i = 0; i < 64; ++i) {
        void* volatile block = std::malloc(4096);
        (void)block;
    }
}

} // namespace

int main()
{
    leak();
    return 0;
}
