/* The system calls of a small run of customizer, and nothing else: the reference
 * that the benchmark holds a small run against. In the order the program makes
 * them: the banner and the two prompts with their terminal checks, the edit file
 * looked up, opened, read in one request and closed, the data file looked up and
 * read to its end, and the write-back (the edit file opened for writing, a new
 * file beside it written, given the old mode and owner, flushed and renamed over
 * it, the folder flushed), then the last messages. Run it in a folder holding
 * ED.ARY and SET.DAT, with "ed" and "set" as its standard input. */
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

static void say(const char* text) {
  const char* end = text;
  while (*end)
    ++end;
  if (write(1, text, (size_t)(end - text)) < 0) exit(1);
}

int main(void) {
  static char answers[4096], edit[12002], data[65536];
  char folder[1024], path[PATH_MAX], target[1024], temporary[PATH_MAX];
  struct termios terminal;
  struct stat status;

  say("\r\nCustomizer for Brimla-Editor series(KOVRA)\r\nEdit name: ");
  tcgetattr(0, &terminal);
  if (read(0, answers, sizeof answers) < 0) return 1;
  say("ed\r\nData file: ");
  tcgetattr(0, &terminal);

  lstat("ED.ARY", &status);
  int file = open("ED.ARY", O_RDONLY | O_CLOEXEC);
  const ssize_t length = read(file, edit, sizeof edit);
  close(file);
  if (length <= 0x25FE) return 1;

  lstat("SET.DAT", &status);
  file = open("SET.DAT", O_RDONLY | O_CLOEXEC);
  while (read(file, data, sizeof data) > 0) {
  }
  close(file);
  edit[0x25FE] = 7;

  lstat("ED.ARY", &status);
  const int old = open("ED.ARY", O_WRONLY | O_CLOEXEC);
  fstat(old, &status);
  if (getcwd(folder, sizeof folder) == NULL) return 1;
  snprintf(path, sizeof path, "%s/ED.ARY", folder);
  if (readlink(path, target, sizeof target) >= 0) return 1;
  snprintf(temporary, sizeof temporary, "%s/.ED.ARY.XXXXXX", folder);
  const int replacement = mkstemp(temporary);
  if (write(replacement, edit, (size_t)length) != length) return 1;
  fchmod(replacement, status.st_mode & 07777);
  if (fchown(replacement, status.st_uid, status.st_gid) != 0) return 1;
  fsync(replacement);
  close(replacement);
  rename(temporary, path);
  const int dir = open(folder, O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  fsync(dir);
  close(dir);
  close(old);
  say("set\r\n\r\nSf-key: 186 bytes free\r\nFunction complete!!\r\n");
  return 0;
}
