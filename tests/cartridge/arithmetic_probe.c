/* Runs the cartridge's arithmetic and block helpers on a 68000 under qemu's Linux user mode:
 * reads 12-byte records (operation, a, b; big-endian) from standard input and writes one
 * 32-bit result per record to standard output. */

typedef unsigned int u32;

u32 __mulsi3(u32 a, u32 b);
u32 __udivsi3(u32 a, u32 b);
u32 __umodsi3(u32 a, u32 b);
int __divsi3(int a, int b);
int __modsi3(int a, int b);
void *memcpy(void *dest, const void *source, unsigned long count);
void *memset(void *dest, int value, unsigned long count);

static long syscall3(long number, long a, long b, long c) {
  register long d0 __asm__("%d0") = number;
  register long d1 __asm__("%d1") = a;
  register long d2 __asm__("%d2") = b;
  register long d3 __asm__("%d3") = c;
  __asm__ volatile("trap #0" : "+d"(d0) : "d"(d1), "d"(d2), "d"(d3) : "memory");
  return d0;
}

/* memset then memcpy of `b` bytes at offset `a` within a buffer; the result is a checksum of
 * the whole buffer, which also shows bytes written outside the range. */
static u32 blockCheck(u32 offset, u32 count) {
  static unsigned char source[64], target[80];
  for (u32 i = 0; i < sizeof source; ++i) source[i] = (unsigned char)(i * 7 + 1);
  memset(target, 0xAA, sizeof target);
  memset(target + offset, 0x55, count);
  void *result = memcpy(target + offset + 1, source, count);
  u32 sum = result == target + offset + 1 ? 0 : 0x80000000u;
  for (u32 i = 0; i < sizeof target; ++i) sum = (sum << 3 | sum >> 29) ^ target[i];
  return sum;
}

static u32 run(u32 operation, u32 a, u32 b) {
  switch (operation) {
    case 0: return __mulsi3(a, b);
    case 1: return __udivsi3(a, b);
    case 2: return __umodsi3(a, b);
    case 3: return (u32)__divsi3((int)a, (int)b);
    case 4: return (u32)__modsi3((int)a, (int)b);
    default: return blockCheck(a, b);
  }
}

void _start(void) {
  u32 record[3];
  while (syscall3(3, 0, (long)record, sizeof record) == sizeof record) {
    u32 result = run(record[0], record[1], record[2]);
    syscall3(4, 1, (long)&result, sizeof result);
  }
  syscall3(1, 0, 0, 0);
  for (;;) {
  }
}
