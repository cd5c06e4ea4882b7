// Placeholder until the main loop lands.
#include <cstdio>

int main() {
    std::puts("Kelbrosanter 4.0");
    return 0;
}
