// leak_probe: leaks one block of its own, for the sanitizer build's check
// that the LeakSanitizer suppressions keep reporting leaks of ours.
#include <cstdio>
#include <cstdlib>

int main()
{
    void *volatile block = std::malloc(4096);
    std::printf("allocated %p\n", block);
    block = nullptr;
    return 0;
}
