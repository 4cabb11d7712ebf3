// Starting a DOS program under unicorn: its program segment prefix and load module in
// the largest free block, and the services of int 21h, int 20h, int 16h and int 10h it
// calls, answered from the simulated PC and the files given for the run.
#include "emulator/dos_program.h"

#include <unicorn/unicorn.h>

#include <cctype>
#include <cstdio>

namespace doz::emulator {

namespace {

using platform::Far;

// EFLAGS bits: CF is bit 0, by which a DOS service reports failure, and ZF is bit 6, by which the
// keyboard poll says that no key is ready.
constexpr std::uint32_t kCarry = 0x0001;
constexpr std::uint32_t kZero = 0x0040;
// DOS gives each program handles 0 to 4 already open as its standard devices, so the files opened
// here are numbered from 5.
constexpr std::uint16_t kFirstHandle = 5;
constexpr std::uint16_t kErrorFileNotFound = 2;
constexpr std::uint16_t kErrorBadHandle = 6;
constexpr std::uint16_t kErrorAccessDenied = 5;

std::string hex(std::uint32_t v, int digits) {
  char s[16];
  std::snprintf(s, sizeof s, "%0*X", digits, v);
  return s;
}

std::string upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for a negative char, which a
  // byte from 80h up may be.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Names its file by index into Machine::files, not by pointer, because that vector grows when
// find_file supplies a file and its elements may then move.
struct OpenFile {
  std::size_t file = 0;
  std::uint32_t position = 0;
  bool open = false;
};

// State of one run, handed to the unicorn hooks as their user pointer. It refers to the caller's
// Pc, DosRun and DosOutcome, so these must outlive it, and it closes the engine when destroyed.
struct Machine {
  platform::Pc& pc;
  const DosRun& run;
  DosOutcome& out;
  uc_engine* uc = nullptr;
  std::size_t next_key = 0;
  std::vector<OpenFile> handles;
  std::vector<DosFile> files;  // those given and those found so far
  bool exited = false;
  bool pushed_flags = false;   // the last instruction was a pushf (an older processor's run)

  Machine(platform::Pc& p, const DosRun& r, DosOutcome& o) : pc(p), run(r), out(o), files(r.files) {}
  ~Machine() {
    if (uc) uc_close(uc);
  }

  std::uint32_t reg(int id) const {
    std::uint32_t v = 0;
    uc_reg_read(uc, id, &v);
    return v;
  }
  std::uint16_t r16(int id) const { return static_cast<std::uint16_t>(reg(id)); }
  void set16(int id, std::uint16_t v) {
    // The upper half of the 32-bit register is kept, as a 16-bit service would leave it: EAX
    // 12345678h set to 0005h becomes 12340005h.
    const std::uint32_t w = (reg(id) & 0xFFFF0000u) | v;
    uc_reg_write(uc, id, &w);
  }
  // Unicorn hands an interrupt to the hook without pushing a frame, so no iret restores the flags
  // later and a change made here is what the program sees.
  void set_flag(std::uint32_t flag, bool on) {
    std::uint32_t f = reg(UC_X86_REG_EFLAGS);
    f = on ? f | flag : f & ~flag;
    uc_reg_write(uc, UC_X86_REG_EFLAGS, &f);
  }
  Far ds_dx() const { return Far{r16(UC_X86_REG_EDX), r16(UC_X86_REG_DS)}; }

  void fail(const std::string& what) {
    // The first failure is kept. Stopping after one often brings a second report, such as the
    // engine's own error after an unmapped access, and that must not hide the cause.
    if (out.failure.empty())
      out.failure = what + " (at " + hex(reg(UC_X86_REG_CS), 4) + ":" + hex(reg(UC_X86_REG_EIP) & 0xFFFF, 4) + ")";
    uc_emu_stop(uc);
  }
  void exit_with(int code) {
    out.exit_code = code;
    exited = true;
    uc_emu_stop(uc);
  }
  void ok(std::uint16_t ax) {
    set16(UC_X86_REG_EAX, ax);
    set_flag(kCarry, false);
  }
  void error(std::uint16_t code) {
    set16(UC_X86_REG_EAX, code);
    set_flag(kCarry, true);
  }
  // On success AX changes only if value_in_ax is set, as allocation returns its segment there
  // while free and resize leave AX alone. On failure AX takes the error code, and with_largest
  // adds the largest block available in BX.
  void memory_answer(const platform::DosAnswer& a, bool with_largest, bool value_in_ax) {
    if (a.ok) {
      set_flag(kCarry, false);
      if (value_in_ax) set16(UC_X86_REG_EAX, a.value);
      return;
    }
    error(a.value);
    if (with_largest) set16(UC_X86_REG_EBX, a.largest);
  }

  // Maps a handle to its slot, 6 to index 1 for example, and gives null for a standard, unknown or
  // closed one. The lower bound is tested first so that the subtraction cannot wrap. The pointer
  // holds until the next open, which may move the vector.
  OpenFile* handle(std::uint16_t h) {
    if (h < kFirstHandle || std::size_t{h} - kFirstHandle >= handles.size() || !handles[h - kFirstHandle].open) return nullptr;
    return &handles[h - kFirstHandle];
  }

  // Looks for the name at DS:DX first among the files already known, then through find_file. A
  // file found that way joins the list, so opening it again does not ask the callback twice. Names
  // are compared whole, with no path removed.
  void open_file() {
    std::string name;
    // A name without a terminating zero is cut at 128 bytes.
    for (std::uint16_t i = 0; i < 128; ++i) {
      const std::uint8_t c = pc.memory().read8(ds_dx().plus(i));
      if (c == 0) break;
      name += static_cast<char>(c);
    }
    // The low three bits of AL are the access mode, where 0 means reading; writing and read-write
    // are refused before the name is looked up.
    if ((r16(UC_X86_REG_EAX) & 0x07) != 0) return error(kErrorAccessDenied);  // read only
    for (std::size_t f = 0; f < files.size(); ++f) {
      if (upper(files[f].name) != upper(name)) continue;
      handles.push_back({f, 0, true});
      return ok(static_cast<std::uint16_t>(kFirstHandle + handles.size() - 1));
    }
    if (run.find_file) {
      if (auto bytes = run.find_file(name)) {
        files.push_back({name, std::move(*bytes)});
        handles.push_back({files.size() - 1, 0, true});
        return ok(static_cast<std::uint16_t>(kFirstHandle + handles.size() - 1));
      }
    }
    error(kErrorFileNotFound);
  }

  void read_file() {
    OpenFile* h = handle(r16(UC_X86_REG_EBX));
    if (!h) return error(kErrorBadHandle);
    const auto& bytes = files[h->file].bytes;
    std::uint16_t n = 0;
    // Stops at the count in CX or at the end of the file. With 10 bytes, position 8 and CX = 5,
    // two bytes are copied and AX returns 2; at or past the end it returns 0, which is success and
    // not an error.
    for (; n < r16(UC_X86_REG_ECX) && h->position < bytes.size(); ++n, ++h->position)
      pc.memory().write8(ds_dx().plus(n), bytes[h->position]);
    ok(n);
  }

  void seek_file() {
    OpenFile* h = handle(r16(UC_X86_REG_EBX));
    if (!h) return error(kErrorBadHandle);
    // CX:DX is a signed distance: FFFF:FFFE is -2, which from the end (origin 2) of a 10-byte file
    // gives position 8, returned as DX = 0 and AX = 8.
    const auto distance = static_cast<std::int32_t>((std::uint32_t{r16(UC_X86_REG_ECX)} << 16) | r16(UC_X86_REG_EDX));
    const auto origin = static_cast<std::uint8_t>(r16(UC_X86_REG_EAX));
    const std::int64_t base = origin == 0 ? 0 : origin == 1 ? h->position : static_cast<std::int64_t>(files[h->file].bytes.size());
    const std::int64_t at = base + distance;
    // An origin above 2 was given the file's size as its base above, but is rejected here before
    // the position changes. A position past the end is allowed.
    if (origin > 2 || at < 0) return error(1);
    h->position = static_cast<std::uint32_t>(at);
    set16(UC_X86_REG_EDX, static_cast<std::uint16_t>(h->position >> 16));
    ok(static_cast<std::uint16_t>(h->position));
  }

  // Console output is kept for the caller up to platform::kConsoleLimit bytes; a
  // program that prints more fails.
  bool console_room(std::size_t bytes) {
    // The subtraction cannot wrap, since output grows only after this test and so never exceeds
    // the limit.
    if (bytes <= platform::kConsoleLimit - out.output.size()) return true;
    fail("the program wrote more than 1 MiB to the console");
    return false;
  }
  void print(char c) {
    if (console_room(1)) out.output += c;
  }
  void write_console(Far from, std::uint16_t count) {
    // Text that does not fit is dropped whole, not cut at the limit.
    if (!console_room(count)) return;
    for (std::uint16_t i = 0; i < count; ++i) out.output += static_cast<char>(pc.memory().read8(from.plus(i)));
  }

  // Dispatches on the function number in AH. A service not listed ends the run with a message, so
  // that a program never goes on with an answer that was made up.
  void dos() {
    const std::uint16_t ax = r16(UC_X86_REG_EAX);
    switch (ax >> 8) {
      case 0x02: return print(static_cast<char>(r16(UC_X86_REG_EDX) & 0xFF));
      case 0x09: {
        // The bound on n ends the search in a segment that holds no '$'; without it the 16-bit
        // counter would wrap and the loop could run forever.
        std::uint16_t n = 0;
        while (n < 0xFFFF && pc.memory().read8(ds_dx().plus(n)) != '$') ++n;
        return write_console(ds_dx(), n);
      }
      case 0x30: set16(UC_X86_REG_EAX, 0x0005); return;  // DOS 5.0
      case 0x3D: return open_file();
      case 0x3E: {
        OpenFile* h = handle(r16(UC_X86_REG_EBX));
        if (!h) return error(kErrorBadHandle);
        // The slot stays in the vector, so numbers are not reused: open, close and open again
        // gives handle 5, then 6.
        h->open = false;
        return ok(0);
      }
      case 0x3F: return read_file();
      case 0x40: {
        const std::uint16_t h = r16(UC_X86_REG_EBX);
        // Standard output and standard error share the one output string. Files are read only, so
        // any other handle is refused, even one that is open.
        if (h != 1 && h != 2) return error(kErrorAccessDenied);
        write_console(ds_dx(), r16(UC_X86_REG_ECX));
        return ok(r16(UC_X86_REG_ECX));
      }
      case 0x42: return seek_file();
      case 0x48: return memory_answer(pc.dos_allocate(r16(UC_X86_REG_EBX)), true, true);
      case 0x49: return memory_answer(pc.dos_free(r16(UC_X86_REG_ES)), false, false);
      case 0x4A: return memory_answer(pc.dos_resize(r16(UC_X86_REG_ES), r16(UC_X86_REG_EBX)), true, false);
      case 0x4C: return exit_with(ax & 0xFF);
      default: fail("DOS service " + hex(ax >> 8, 2) + "h is not provided");
    }
  }

  // Functions 01h and 11h only look: they report the next key and leave it in place. Functions 00h
  // and 10h take it, and fail the run when no key is left, since no more can arrive. AH, where a
  // BIOS puts the scan code, is 0 in both cases.
  void keyboard() {
    const std::uint8_t function = static_cast<std::uint8_t>(r16(UC_X86_REG_EAX) >> 8);
    const bool left = next_key < run.keys.size();
    const std::uint16_t key = left ? static_cast<std::uint8_t>(run.keys[next_key]) : 0;
    if (function == 0x01 || function == 0x11) {
      set_flag(kZero, !left);
      if (left) set16(UC_X86_REG_EAX, key);
      return;
    }
    if (function != 0x00 && function != 0x10) return fail("keyboard service " + hex(function, 2) + "h is not provided");
    if (!left) return fail("the program waits for a key and none is left");
    const std::uint8_t* display = pc.display();
    // Screen and picture are stored together, before the key is taken, so entry i of both lists
    // shows what the program displayed while waiting for key i.
    out.screens_at_key.emplace_back(display, display + platform::kDisplaySize);
    out.pictures_at_key.push_back(pc.scanned_picture());
    ++next_key;
    set16(UC_X86_REG_EAX, key);
  }

  void video() {
    const std::uint16_t ax = r16(UC_X86_REG_EAX);
    const auto al = static_cast<std::uint8_t>(ax);
    const std::uint16_t bx = r16(UC_X86_REG_EBX), dx = r16(UC_X86_REG_EDX);
    switch (ax >> 8) {
      case 0x0F: {
        const platform::VideoState v = pc.bios_get_video_mode();
        // AH is the number of columns, AL the mode and BH the page: mode 3 gives AX = 5003h. BL is
        // passed back unchanged.
        set16(UC_X86_REG_EAX, static_cast<std::uint16_t>((80 << 8) | v.mode));
        set16(UC_X86_REG_EBX, static_cast<std::uint16_t>((v.page << 8) | (bx & 0xFF)));
        return;
      }
      case 0x00: pc.bios_set_video_mode(al); return;
      case 0x05: pc.bios_select_page(al); return;
      case 0x02:
        pc.bios_set_cursor(static_cast<std::uint8_t>(bx >> 8), static_cast<std::uint8_t>(dx >> 8), static_cast<std::uint8_t>(dx));
        return;
      case 0x0E: return print(static_cast<char>(al));
      default: fail("video BIOS service " + hex(ax >> 8, 2) + "h is not provided");
    }
  }

  void interrupt(std::uint32_t number) {
    switch (number) {
      case 0x21: return dos();
      case 0x20: return exit_with(0);
      case 0x16: return keyboard();
      case 0x10: return video();
      default:
        fail("interrupt " + hex(number, 2) + "h" + (number == 0 ? " (divide error)" : number == 6 ? " (invalid opcode)" : ""));
    }
  }
};

// Before each instruction when the program meets an 8086 or a 286: the flags word the
// last instruction (a pushf) saved is made what that processor would have saved, and an
// instruction it does not have stops the run.
void hook_older_processor(uc_engine* uc, std::uint64_t address, std::uint32_t, void* user) {
  auto* m = static_cast<Machine*>(user);
  const bool i8086 = m->run.processor == Processor::i8086;
  auto& memory = m->pc.memory();
  // The hook runs before an instruction, so a pushf seen last time has now completed and its word
  // lies at SS:SP. From flags 7202h an 8086 shows F202h and a 286 shows 0202h.
  if (m->pushed_flags) {
    m->pushed_flags = false;
    const std::uint32_t at = (std::uint32_t{m->r16(UC_X86_REG_SS)} << 4) + m->r16(UC_X86_REG_ESP);
    const std::uint16_t flags = memory.read16(at);
    memory.write16(at, static_cast<std::uint16_t>(i8086 ? flags | 0xF000 : flags & 0x0FFF));
  }
  // Zeroed first, so that bytes which cannot be read count as opcode 00h, which both processors
  // have.
  std::uint8_t code[8] = {};
  uc_mem_read(uc, address, code, sizeof code);
  std::size_t i = 0;
  // Segment overrides, lock and repeat prefixes are the 8086's own.
  while (i + 1 < sizeof code && (code[i] == 0x26 || code[i] == 0x2E || code[i] == 0x36 || code[i] == 0x3E ||
                                 code[i] == 0xF0 || code[i] == 0xF2 || code[i] == 0xF3))
    ++i;
  // The prefix loop stops at index 7 at the latest, so this read stays inside the array.
  const std::uint8_t op = code[i];
  if (op == 0x9C) m->pushed_flags = true;
  // Not on a 286: the 386's operand and address sizes, FS and GS, and the 0F opcodes
  // (the 286's few are for protected mode). Not on an 8086 either: the 186's push
  // immediate, pusha, popa, bound, imul immediate, ins, outs, shifts by an immediate,
  // enter and leave.
  const bool later = op == 0x0F || (op >= 0x64 && op <= 0x67) ||
                     (i8086 && ((op >= 0x60 && op <= 0x6F) || op == 0xC0 || op == 0xC1 || op == 0xC8 || op == 0xC9));
  // Stops before the instruction takes effect, as the hook comes ahead of it.
  if (later) {
    char what[64];
    std::snprintf(what, sizeof what, "instruction %02Xh, which an %s does not have", op, i8086 ? "8086" : "80286");
    m->fail(what);
  }
}

void hook_interrupt(uc_engine*, std::uint32_t number, void* user) { static_cast<Machine*>(user)->interrupt(number); }
void hook_out(uc_engine*, std::uint32_t port, int size, std::uint32_t value, void* user) {
  auto* m = static_cast<Machine*>(user);
  if (size != 1) return m->fail("port output of " + std::to_string(size) + " bytes to port " + hex(port, 3));
  m->pc.port_out(static_cast<std::uint16_t>(port), static_cast<std::uint8_t>(value));
}
std::uint32_t hook_in(uc_engine*, std::uint32_t, int, void*) { return 0xFF; }  // nothing to read
bool hook_unmapped(uc_engine*, uc_mem_type, std::uint64_t address, int, std::int64_t, void* user) {
  static_cast<Machine*>(user)->fail("access to unmapped address " + std::to_string(address));
  return false;
}

}  // namespace

// Builds the program's memory image, then runs it until it exits, fails or reaches the time limit.
// Every early return sets failure and leaves exit_code at -1.
DosOutcome run_dos_program(platform::Pc& pc, const MzFile& program, const DosRun& run) {
  DosOutcome out;
  // DOS gives a program the largest free block; the program segment prefix comes first.
  const std::uint16_t largest = pc.dos().allocate(0xFFFF).largest;
  const platform::DosAnswer block = pc.dos().allocate(largest);
  // Counted in paragraphs of 16 bytes: 10h for the prefix, the module rounded up, and the extra
  // the header asks for. A 1000-byte module with min_alloc 32 needs 16 + 63 + 32 = 111.
  const std::size_t needed = 0x10 + (program.load_module.size() + 15) / 16 + program.min_alloc;
  if (!block.ok || largest < needed) {
    out.failure = "not enough DOS memory for the program";
    return out;
  }
  const std::uint16_t psp = block.value;
  const auto load = static_cast<std::uint16_t>(psp + 0x10);
  auto& memory = pc.memory();
  const std::uint32_t p = std::uint32_t{psp} << 4;
  for (std::uint32_t i = 0; i < 0x100; ++i) memory.write8(p + i, 0);
  memory.write16(p, 0x20CD);                                        // int 20h
  memory.write16(p + 2, static_cast<std::uint16_t>(psp + largest));  // first segment past the block
  // With the blank the tail is at most 126 bytes, so the carriage return after it falls at offset
  // FFh at the latest, the prefix's last byte. A longer tail would run into the load module.
  const std::string tail = run.command_tail.empty() ? "" : " " + run.command_tail.substr(0, 125);
  memory.write8(p + 0x80, static_cast<std::uint8_t>(tail.size()));
  for (std::size_t i = 0; i < tail.size(); ++i) memory.write8(p + 0x81 + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(tail[i]));
  memory.write8(p + 0x81 + static_cast<std::uint32_t>(tail.size()), '\r');
  const std::uint32_t base = std::uint32_t{load} << 4;
  for (std::size_t i = 0; i < program.load_module.size(); ++i) memory.write8(base + static_cast<std::uint32_t>(i), program.load_module[i]);
  // Relocations patch words of the module in place, so they must follow the copy. With load at
  // 1010h, a stored segment of 0020h becomes 1030h.
  for (std::uint32_t r : program.relocations)
    memory.write16(base + r, static_cast<std::uint16_t>(memory.read16(base + r) + load));

  Machine m(pc, run, out);
  if (uc_open(UC_ARCH_X86, UC_MODE_16, &m.uc) != UC_ERR_OK) {
    // Cleared so that the destructor does not close an engine that never opened.
    m.uc = nullptr;
    out.failure = "the x86 emulator cannot be started";
    return out;
  }
  std::uint8_t* ram = memory.data();
  uc_mem_map_ptr(m.uc, 0, platform::kMemorySize, UC_PROT_ALL, ram);
  // The first 64 KB appear again above 1 MiB, so FFFF:0010 reaches linear address 0 as on a
  // machine whose addresses wrap. Both mappings use the Pc's own bytes, so the services and the
  // program see each other's writes at once.
  uc_mem_map_ptr(m.uc, platform::kMemorySize, 0x10000, UC_PROT_ALL, ram);
  uc_hook h;
  // A begin of 1 above an end of 0 tells unicorn to hook every address. The handle h is
  // overwritten each time because no hook is removed before the engine closes.
  uc_hook_add(m.uc, &h, UC_HOOK_INTR, reinterpret_cast<void*>(hook_interrupt), &m, 1, 0);
  uc_hook_add(m.uc, &h, UC_HOOK_INSN, reinterpret_cast<void*>(hook_out), &m, 1, 0, UC_X86_INS_OUT);
  uc_hook_add(m.uc, &h, UC_HOOK_INSN, reinterpret_cast<void*>(hook_in), &m, 1, 0, UC_X86_INS_IN);
  uc_hook_add(m.uc, &h, UC_HOOK_MEM_UNMAPPED, reinterpret_cast<void*>(hook_unmapped), &m, 1, 0);
  if (run.processor != Processor::i386)
    uc_hook_add(m.uc, &h, UC_HOOK_CODE, reinterpret_cast<void*>(hook_older_processor), &m, 1, 0);

  const auto cs = static_cast<std::uint16_t>(load + program.entry_segment);
  // DS and ES start at the prefix, as DOS leaves them, while CS and SS count from the load module
  // 10h paragraphs later. Flags 0202h are IF and bit 1, which always reads as set.
  const std::uint32_t regs[][2] = {{UC_X86_REG_CS, cs},
                                   {UC_X86_REG_EIP, program.entry_offset},
                                   {UC_X86_REG_SS, static_cast<std::uint16_t>(load + program.stack_segment)},
                                   {UC_X86_REG_ESP, program.stack_pointer},
                                   {UC_X86_REG_DS, psp},
                                   {UC_X86_REG_ES, psp},
                                   {UC_X86_REG_EFLAGS, 0x0202}};
  for (const auto& r : regs) uc_reg_write(m.uc, static_cast<int>(r[0]), &r[1]);
  // Unicorn takes a linear address here: CS 1010h with offset 0100h gives 10200h.
  const std::uint64_t start = (std::uint64_t{cs} << 4) + program.entry_offset;
  // The end address lies past all memory, so only an exit or a failure ends the run.
  const uc_err err =
      uc_emu_start(m.uc, start, platform::kMemorySize + 0x10000, std::uint64_t{run.time_limit_seconds} * 1'000'000, 0);
  // The registers can still be read after the stop, so the message carries the place reached.
  if (err != UC_ERR_OK) m.fail(std::string("emulation stopped: ") + uc_strerror(err));
  // Emulation ends without an exit or a failure only at the time limit.
  if (!m.exited && out.failure.empty())
    m.fail("the program ran longer than " + std::to_string(run.time_limit_seconds) + " s and was stopped");
  return out;
}

}  // namespace doz::emulator
