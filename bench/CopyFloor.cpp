// The floor of a picture written by a whole process: a fresh process that
// makes BYTES of pixels in new memory and copies them into other new memory,
// every page fault included.
//   copy_floor BYTES

#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[]) {
    if (argc != 2)
        return 2;
    const size_t bytes = std::strtoull(argv[1], nullptr, 10);
    auto* pixels = static_cast<char*>(std::malloc(bytes));
    auto* copy = static_cast<char*>(std::malloc(bytes));
    if (!pixels || !copy)
        return 1;
    std::memset(pixels, 1, bytes);
    std::memcpy(copy, pixels, bytes);
    return static_cast<volatile char*>(copy)[bytes / 2] == 1 ? 0 : 1;
}
