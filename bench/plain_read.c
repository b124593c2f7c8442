/* A plain read of a file to its end in blocks of 128 KiB, as wc and cat read:
 * the floor that reading a file through read() sets. Usage: plain_read FILE */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static char block[128 * 1024];
  if (argc != 2) return 2;
  const int file = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (file < 0) return 1;
  ssize_t got;
  while ((got = read(file, block, sizeof block)) > 0) {
  }
  close(file);
  return got < 0;
}
