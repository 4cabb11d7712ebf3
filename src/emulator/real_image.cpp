// The emulator host: unicorn in 16-bit mode over the simulated PC's own 1 MiB (the first
// 64 KB mirrored above it, as addresses wrap at 1 MiB), interrupts and port output
// handed to platform::Pc, and the write guard.
#include <doz/emulator/real_image.h>

#include <unicorn/unicorn.h>

#include <array>
#include <cstdio>
#include <utility>

// gcc tells a build with the address sanitizer by __SANITIZE_ADDRESS__, clang by
// __has_feature(address_sanitizer).
#if defined(__SANITIZE_ADDRESS__)
#define DOZ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DOZ_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(DOZ_ADDRESS_SANITIZER)
// The emulator library keeps a little memory of its code-page bookkeeping past closing;
// that is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libunicorn.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace doz::emulator {

namespace {

using platform::Far;

// The host's stack and the address its far calls return to, below the host's data.
constexpr std::uint16_t kHostStackSegment = 0x0060;
constexpr std::uint16_t kHostStackTop = 0x0400;
constexpr Far kReturn{0x0000, 0x00A0};  // holds a hlt; emulation stops before it
// Where a nested call returns to (an iret back into the interrupted call).
constexpr Far kNestedReturn{0x0002, 0x00A0};
// Register values the host passes in, so that the call shows what it keeps.
constexpr std::uint32_t kHostEbx = 0x1B1B2B2B, kHostEcx = 0x1C1C2C2C, kHostEsi = 0x15152525,
                        kHostEdi = 0x1D1D2D2D, kHostEbp = 0x1E1E2E2E, kHostEax = 0x1A1A2A2A,
                        kHostEdx = 0x1F1F2F2F;
constexpr std::uint16_t kHostDs = 0x0111, kHostEs = 0x0122, kHostFs = 0x0133, kHostGs = 0x0144;
// IF set and DF set: the stubs must clear the direction flag for the core and give the
// host its own flags back.
constexpr std::uint32_t kHostFlags = 0x0602;
constexpr std::uint32_t kCarry = 0x0001;

std::string hex(std::uint32_t v, int digits) {
  char s[16];
  std::snprintf(s, sizeof s, "%0*X", digits, v);
  return s;
}

}  // namespace

struct RealImage::Machine {
  RealImage& owner;
  platform::Pc* pc = nullptr;
  uc_engine* uc = nullptr;
  std::uint16_t code_segment = 0;
  std::uint16_t image_paragraphs = 0;
  // The image's code part (linear), read-only for the image: from its load segment to
  // the data part's segment that the header's far pointer names.
  std::uint32_t code_begin = 0;
  std::uint32_t code_bytes = 0;
  struct Block {
    std::uint16_t segment;
    std::uint16_t paragraphs;
  };
  std::vector<Block> blocks;  // DOS blocks the image holds
  const std::vector<host::WritableRange>* writable = nullptr;
  std::uint32_t stack_top = 0;  // ESP at the call's first write on the image's own stack
  std::vector<std::pair<std::uint32_t, std::uint8_t>> refused;  // linear, byte before

  // The call a host's interrupt handler makes, while it waits for its moment.
  struct Nested {
    bool armed = false;
    std::uint16_t entry = 0;
    std::vector<std::uint16_t> words;
    driver::ResultKind result = driver::ResultKind::None;
    std::array<std::uint32_t, 16> before{};  // the registers when it was made
  } nested;

  explicit Machine(RealImage& o) : owner(o) {}
  ~Machine() {
    if (uc) uc_close(uc);
  }

  std::uint32_t reg(int id) const {
    std::uint32_t v = 0;
    uc_reg_read(uc, id, &v);
    return v;
  }
  void set(int id, std::uint32_t v) { uc_reg_write(uc, id, &v); }
  std::uint16_t ax() const { return static_cast<std::uint16_t>(reg(UC_X86_REG_EAX)); }
  std::uint16_t bx() const { return static_cast<std::uint16_t>(reg(UC_X86_REG_EBX)); }
  std::uint16_t dx() const { return static_cast<std::uint16_t>(reg(UC_X86_REG_EDX)); }
  void set16(int id, std::uint16_t v) { set(id, (reg(id) & 0xFFFF0000u) | v); }
  void set_carry(bool on) {
    const std::uint32_t f = reg(UC_X86_REG_EFLAGS);
    set(UC_X86_REG_EFLAGS, on ? f | kCarry : f & ~kCarry);
  }

  void fail(const std::string& what) {
    if (owner.failure_.empty()) {
      owner.failure_ = what + " (at " + hex(reg(UC_X86_REG_CS), 4) + ":" + hex(reg(UC_X86_REG_EIP) & 0xFFFF, 4) + ")";
    }
    uc_emu_stop(uc);
  }

  bool in_range(std::uint32_t linear, std::uint32_t first, std::uint32_t bytes) const {
    return linear >= first && linear - first < bytes;
  }

  bool may_write(std::uint32_t linear) const {
    if (in_range(linear, code_begin, code_bytes)) return false;  // even where the host asks for it
    if (in_range(linear, std::uint32_t{platform::kDisplaySegment} << 4, platform::kDisplaySize)) return true;
    if (in_range(linear, std::uint32_t{code_segment} << 4, std::uint32_t{image_paragraphs} << 4)) return true;
    for (const Block& b : blocks)
      if (in_range(linear, std::uint32_t{b.segment} << 4, std::uint32_t{b.paragraphs} << 4)) return true;
    if (writable)
      for (const host::WritableRange& r : *writable)
        for (std::uint16_t i = 0; i < r.bytes; ++i)
          if (r.at.plus(i).linear() == linear) return true;
    return false;
  }

  // The image's stack lies in its data part, whose segment is the relocated word of
  // the header's far pointer.
  void note_stack() {
    const std::uint16_t data_segment = pc->memory().read16(platform::Far{5, code_segment});
    if (reg(UC_X86_REG_SS) != data_segment) return;
    const std::uint32_t esp = reg(UC_X86_REG_ESP);
    if (stack_top == 0) stack_top = esp;
    if (esp < stack_top && stack_top - esp > owner.deepest_stack_) owner.deepest_stack_ = stack_top - esp;
  }

  void on_write(std::uint64_t address, int size) {
    if (in_range(static_cast<std::uint32_t>(address), std::uint32_t{code_segment} << 4, std::uint32_t{image_paragraphs} << 4))
      note_stack();
    for (int i = 0; i < size; ++i) {
      const auto linear = static_cast<std::uint32_t>((address + static_cast<std::uint64_t>(i)) & (platform::kMemorySize - 1));
      if (!may_write(linear)) {
        // The hook runs before the write: keep the byte, to put it back once emulation stops.
        refused.push_back({linear, pc->memory().read8(linear)});
        fail(in_range(linear, code_begin, code_bytes) ? "write into the image's own code part at linear " + hex(linear, 5)
                                                      : "write outside the image's memory at linear " + hex(linear, 5));
      }
    }
  }

  // A refused write leaves memory as it was.
  void undo_refused() {
    for (auto r = refused.rbegin(); r != refused.rend(); ++r) pc->memory().write8(r->first, r->second);
    refused.clear();
  }

  void dos() {
    const std::uint16_t ax_in = ax();
    switch (ax_in >> 8) {
      case 0x09:
        pc->dos_print(Far{dx(), static_cast<std::uint16_t>(reg(UC_X86_REG_DS))});
        set16(UC_X86_REG_EAX, static_cast<std::uint16_t>((ax_in & 0xFF00) | '$'));
        if (pc->console_full()) fail("the image printed more than 1 MiB to the console");
        return;
      case 0x48: {
        const platform::DosAnswer a = pc->dos_allocate(bx());
        if (a.ok) blocks.push_back({a.value, bx()});
        answer(a, true);
        return;
      }
      case 0x49: {
        const auto segment = static_cast<std::uint16_t>(reg(UC_X86_REG_ES));
        const platform::DosAnswer a = pc->dos_free(segment);
        if (a.ok) forget(segment);
        answer(a, false);
        return;
      }
      case 0x4A: {
        const auto segment = static_cast<std::uint16_t>(reg(UC_X86_REG_ES));
        const std::uint16_t paragraphs = bx();
        const platform::DosAnswer a = pc->dos_resize(segment, paragraphs);
        if (a.ok) {
          if (segment == code_segment) image_paragraphs = paragraphs;
          for (Block& b : blocks)
            if (b.segment == segment) b.paragraphs = paragraphs;
        }
        answer(a, true);
        return;
      }
      default: fail("DOS service " + hex(ax_in >> 8, 2) + "h is not one the driver uses");
    }
  }

  void answer(const platform::DosAnswer& a, bool with_largest) {
    set_carry(!a.ok);
    if (a.ok) {
      if ((ax() >> 8) == 0x48) set16(UC_X86_REG_EAX, a.value);
      return;
    }
    set16(UC_X86_REG_EAX, a.value);
    if (with_largest) set16(UC_X86_REG_EBX, a.largest);
  }

  void forget(std::uint16_t segment) {
    for (std::size_t i = 0; i < blocks.size(); ++i)
      if (blocks[i].segment == segment) {
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }

  void video() {
    const std::uint16_t ax_in = ax();
    const auto al = static_cast<std::uint8_t>(ax_in);
    switch (ax_in >> 8) {
      case 0x0F: {
        const platform::VideoState v = pc->bios_get_video_mode();
        set16(UC_X86_REG_EAX, static_cast<std::uint16_t>((80 << 8) | v.mode));
        set16(UC_X86_REG_EBX, static_cast<std::uint16_t>((v.page << 8) | (bx() & 0xFF)));
        return;
      }
      case 0x00: pc->bios_set_video_mode(al); return;
      case 0x05: pc->bios_select_page(al); return;
      case 0x02:
        pc->bios_set_cursor(static_cast<std::uint8_t>(bx() >> 8), static_cast<std::uint8_t>(dx() >> 8),
                            static_cast<std::uint8_t>(dx()));
        return;
      default: fail("video BIOS service " + hex(ax_in >> 8, 2) + "h is not one the driver uses");
    }
  }

  static constexpr std::array<int, 16> kNestedKept = {
      UC_X86_REG_EAX, UC_X86_REG_EDX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_ESI, UC_X86_REG_EDI,
      UC_X86_REG_EBP, UC_X86_REG_ESP, UC_X86_REG_DS,  UC_X86_REG_ES,  UC_X86_REG_FS,  UC_X86_REG_GS,
      UC_X86_REG_SS,  UC_X86_REG_CS,  UC_X86_REG_EIP, UC_X86_REG_EFLAGS};
  static constexpr std::array<const char*, 16> kNestedKeptNames = {
      "EAX", "EDX", "EBX", "ECX", "ESI", "EDI", "EBP", "ESP", "DS", "ES", "FS", "GS", "SS", "CS", "EIP", "EFLAGS"};

  // Interrupts the running call as a hardware interrupt would (FLAGS, CS and IP pushed on
  // its stack, IF and TF cleared) and far-calls `entry` in the image's code segment with
  // the words pushed in order, returning to an iret.
  void start_nested() {
    nested.armed = false;
    for (std::size_t i = 0; i < kNestedKept.size(); ++i) nested.before[i] = reg(kNestedKept[i]);
    const auto ss = static_cast<std::uint16_t>(reg(UC_X86_REG_SS));
    auto sp = static_cast<std::uint16_t>(reg(UC_X86_REG_ESP));
    auto push = [&](std::uint16_t w) {
      sp = static_cast<std::uint16_t>(sp - 2);
      pc->memory().write16(Far{sp, ss}, w);
    };
    const std::uint32_t flags = reg(UC_X86_REG_EFLAGS);
    push(static_cast<std::uint16_t>(flags));
    push(static_cast<std::uint16_t>(reg(UC_X86_REG_CS)));
    push(static_cast<std::uint16_t>(reg(UC_X86_REG_EIP)));
    for (std::uint16_t w : nested.words) push(w);
    push(kNestedReturn.segment);
    push(kNestedReturn.offset);
    set(UC_X86_REG_ESP, (reg(UC_X86_REG_ESP) & 0xFFFF0000u) | sp);
    set(UC_X86_REG_EFLAGS, flags & ~0x0300u);
    set(UC_X86_REG_EIP, nested.entry);
  }

  // Back at the iret: what the nested call answered and kept; AX and DX are put back as
  // the handler would before its iret.
  void end_nested() {
    RealImage::NestedOutcome& out = owner.nested_;
    out.returned = true;
    out.dx_ax = (reg(UC_X86_REG_EDX) & 0xFFFF) << 16 | (reg(UC_X86_REG_EAX) & 0xFFFF);
    out.kept.clear();
    const bool ax_result = nested.result != driver::ResultKind::None;
    const bool dx_result = nested.result == driver::ResultKind::Far;
    for (std::size_t i = 0; i < kNestedKept.size(); ++i) {
      const int id = kNestedKept[i];
      std::uint32_t want = nested.before[i];
      std::uint32_t got = reg(id);
      if (id == UC_X86_REG_CS || id == UC_X86_REG_EIP) continue;
      if (id == UC_X86_REG_ESP) want = (want & 0xFFFF0000u) | ((want - 6) & 0xFFFF);  // the interrupt's frame
      if (id == UC_X86_REG_EFLAGS) want &= ~0x0300u;
      if ((id == UC_X86_REG_EAX && ax_result) || (id == UC_X86_REG_EDX && dx_result)) {
        want >>= 16;
        got >>= 16;
      }
      if (got != want) out.kept += std::string(out.kept.empty() ? "" : " ") + kNestedKeptNames[i];
    }
    set(UC_X86_REG_EAX, nested.before[0]);
    set(UC_X86_REG_EDX, nested.before[1]);
  }

  void on_interrupt(std::uint32_t number) {
    if (number == 0x21) dos();
    else if (number == 0x10) video();
    else fail("interrupt " + hex(number, 2) + "h" + (number == 0 ? " (divide error)" : number == 6 ? " (invalid opcode)" : ""));
    if (nested.armed && owner.failure_.empty()) start_nested();
  }

  void on_out(std::uint32_t port, int size, std::uint32_t value) {
    if (size != 1) {
      fail("port output of " + std::to_string(size) + " bytes to port " + hex(port, 3));
      return;
    }
    pc->port_out(static_cast<std::uint16_t>(port), static_cast<std::uint8_t>(value));
  }
};

namespace {

void hook_write(uc_engine*, uc_mem_type, std::uint64_t address, int size, std::int64_t, void* user) {
  static_cast<RealImage::Machine*>(user)->on_write(address, size);
}
void hook_interrupt(uc_engine*, std::uint32_t number, void* user) {
  static_cast<RealImage::Machine*>(user)->on_interrupt(number);
}
void hook_out(uc_engine*, std::uint32_t port, int size, std::uint32_t value, void* user) {
  static_cast<RealImage::Machine*>(user)->on_out(port, size, value);
}
std::uint32_t hook_in(uc_engine* uc, std::uint32_t port, int, void* user) {
  static_cast<RealImage::Machine*>(user)->fail("port input from " + std::to_string(port));
  (void)uc;
  return 0xFF;
}
bool hook_unmapped(uc_engine*, uc_mem_type, std::uint64_t address, int, std::int64_t, void* user) {
  static_cast<RealImage::Machine*>(user)->fail("access to unmapped address " + std::to_string(address));
  return false;
}
void hook_count(uc_engine*, std::uint64_t, std::uint32_t, void* user) { ++*static_cast<std::uint64_t*>(user); }
void hook_nested_return(uc_engine*, std::uint64_t, std::uint32_t, void* user) {
  static_cast<RealImage::Machine*>(user)->end_nested();
}

}  // namespace

RealImage::RealImage(MzFile file) : file_(std::move(file)), machine_(std::make_unique<Machine>(*this)) {}
RealImage::~RealImage() = default;

std::shared_ptr<RealImage> RealImage::open(const std::string& path) {
  std::string error;
  auto image = open(path, error);
  if (!image) throw Error(error);
  return image;
}

std::shared_ptr<RealImage> RealImage::open(const std::string& path, std::string& error) {
  auto f = read_mz(path, error);
  if (!f) return nullptr;
  if (f->entry_offset != 0 || f->entry_segment != 0 || f->load_module.size() < 3 || f->load_module[0] != 0xE9) {
    error = path + ": the entry point is not a near jump at the image's first byte";
    return nullptr;
  }
  return std::make_shared<RealImage>(std::move(*f));
}

void RealImage::load(platform::Pc& pc, std::uint16_t code_segment, std::uint16_t paragraphs) {
  Machine& m = *machine_;
  m.pc = &pc;
  m.code_segment = code_segment;
  m.image_paragraphs = paragraphs;
  auto& memory = pc.memory();
  const std::uint32_t base = std::uint32_t{code_segment} << 4;
  for (std::uint32_t i = 0; i < std::uint32_t{paragraphs} << 4; ++i)
    memory.write8(base + i, i < file_.load_module.size() ? file_.load_module[i] : 0);
  for (std::uint32_t r : file_.relocations)
    memory.write16(base + r, static_cast<std::uint16_t>(memory.read16(base + r) + code_segment));
  memory.write8(kReturn.linear(), 0xF4);
  memory.write8(kNestedReturn.linear(), 0xCF);
  // The data part's segment is the relocated word at offset 5; an image without that
  // relocation (or naming a segment outside its block) has no code part to keep.
  m.code_begin = base;
  m.code_bytes = 0;
  for (std::uint32_t r : file_.relocations)
    if (r == 5) {
      const std::uint32_t data = memory.read16(base + 5);
      if (data > code_segment && data - code_segment <= paragraphs) m.code_bytes = (data - code_segment) << 4;
    }

  if (m.uc) uc_close(m.uc);
  if (uc_open(UC_ARCH_X86, UC_MODE_16, &m.uc) != UC_ERR_OK) {
    failure_ = "the x86 emulator cannot be started";
    m.uc = nullptr;
    return;
  }
  std::uint8_t* ram = memory.data();
  uc_mem_map_ptr(m.uc, 0, platform::kMemorySize, UC_PROT_ALL, ram);
  uc_mem_map_ptr(m.uc, platform::kMemorySize, 0x10000, UC_PROT_ALL, ram);
  uc_hook h;
  uc_hook_add(m.uc, &h, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(hook_write), &m, 1, 0);
  uc_hook_add(m.uc, &h, UC_HOOK_INTR, reinterpret_cast<void*>(hook_interrupt), &m, 1, 0);
  uc_hook_add(m.uc, &h, UC_HOOK_INSN, reinterpret_cast<void*>(hook_out), &m, 1, 0, UC_X86_INS_OUT);
  uc_hook_add(m.uc, &h, UC_HOOK_INSN, reinterpret_cast<void*>(hook_in), &m, 1, 0, UC_X86_INS_IN);
  uc_hook_add(m.uc, &h, UC_HOOK_MEM_UNMAPPED, reinterpret_cast<void*>(hook_unmapped), &m, 1, 0);
  uc_hook_add(m.uc, &h, UC_HOOK_CODE, reinterpret_cast<void*>(hook_nested_return), &m, kNestedReturn.linear(),
              kNestedReturn.linear());
}

void RealImage::nest_in_next_call(std::uint16_t entry, std::vector<std::uint16_t> words, driver::ResultKind result) {
  Machine& m = *machine_;
  m.nested.armed = true;
  m.nested.entry = entry;
  m.nested.words = std::move(words);
  m.nested.result = result;
  nested_ = {};
}

std::uint32_t RealImage::far_call(platform::Far entry, const std::uint16_t* words, int count,
                                  driver::ResultKind result, const std::vector<host::WritableRange>& writable) {
  Machine& m = *machine_;
  if (!m.uc || !failure_.empty()) return 0;
  auto& memory = m.pc->memory();
  // The host pushes the words in order, then its return address.
  std::uint16_t sp = kHostStackTop;
  auto push = [&](std::uint16_t w) {
    sp = static_cast<std::uint16_t>(sp - 2);
    memory.write16(Far{sp, kHostStackSegment}, w);
  };
  for (int i = 0; i < count; ++i) push(words[i]);
  push(kReturn.segment);
  push(kReturn.offset);
  const std::uint16_t entry_sp = sp;

  m.set(UC_X86_REG_CS, entry.segment);
  m.set(UC_X86_REG_SS, kHostStackSegment);
  m.set(UC_X86_REG_ESP, entry_sp);
  m.set(UC_X86_REG_EAX, kHostEax);
  m.set(UC_X86_REG_EBX, kHostEbx);
  m.set(UC_X86_REG_ECX, kHostEcx);
  m.set(UC_X86_REG_EDX, kHostEdx);
  m.set(UC_X86_REG_ESI, kHostEsi);
  m.set(UC_X86_REG_EDI, kHostEdi);
  m.set(UC_X86_REG_EBP, kHostEbp);
  m.set(UC_X86_REG_DS, kHostDs);
  m.set(UC_X86_REG_ES, kHostEs);
  m.set(UC_X86_REG_FS, kHostFs);
  m.set(UC_X86_REG_GS, kHostGs);
  m.set(UC_X86_REG_EFLAGS, kHostFlags);
  m.writable = &writable;
  m.stack_top = 0;

  uc_hook counter = 0;
  instructions_ = 0;
  if (counting_) uc_hook_add(m.uc, &counter, UC_HOOK_CODE, reinterpret_cast<void*>(hook_count), &instructions_, 1, 0);
  const uc_err err = uc_emu_start(m.uc, entry.linear(), kReturn.linear(), time_limit_, 0);
  if (counting_) uc_hook_del(m.uc, counter);
  m.undo_refused();
  m.writable = nullptr;
  if (err != UC_ERR_OK) m.fail(std::string("emulation stopped: ") + uc_strerror(err));
  if (!failure_.empty()) return 0;

  const std::uint32_t cs = m.reg(UC_X86_REG_CS), ip = m.reg(UC_X86_REG_EIP) & 0xFFFF;
  if (cs != kReturn.segment || ip != kReturn.offset) {
    m.fail("the call did not return to the host (time limit?)");
    return 0;
  }
  // What the convention keeps: everything but the result registers, and the arguments
  // removed by the routine.
  const std::uint32_t eax = m.reg(UC_X86_REG_EAX), edx = m.reg(UC_X86_REG_EDX);
  struct Kept {
    int id;
    std::uint32_t value;
    const char* name;
  };
  const std::array<Kept, 11> kept = {{{UC_X86_REG_EBX, kHostEbx, "EBX"},
                                      {UC_X86_REG_ECX, kHostEcx, "ECX"},
                                      {UC_X86_REG_ESI, kHostEsi, "ESI"},
                                      {UC_X86_REG_EDI, kHostEdi, "EDI"},
                                      {UC_X86_REG_EBP, kHostEbp, "EBP"},
                                      {UC_X86_REG_DS, kHostDs, "DS"},
                                      {UC_X86_REG_ES, kHostEs, "ES"},
                                      {UC_X86_REG_FS, kHostFs, "FS"},
                                      {UC_X86_REG_GS, kHostGs, "GS"},
                                      {UC_X86_REG_SS, kHostStackSegment, "SS"},
                                      {UC_X86_REG_ESP, static_cast<std::uint32_t>(entry_sp + 4 + 2 * count), "ESP"}}};
  for (const Kept& k : kept)
    if (m.reg(k.id) != k.value) m.fail(std::string("the call did not keep ") + k.name);
  if ((m.reg(UC_X86_REG_EFLAGS) & 0x0600) != (kHostFlags & 0x0600)) m.fail("the call did not keep IF and DF");
  const bool ax_changes = result != driver::ResultKind::None;
  const bool dx_changes = result == driver::ResultKind::Far;
  if ((ax_changes ? eax >> 16 : eax) != (ax_changes ? kHostEax >> 16 : kHostEax)) m.fail("the call did not keep EAX");
  if ((dx_changes ? edx >> 16 : edx) != (dx_changes ? kHostEdx >> 16 : kHostEdx)) m.fail("the call did not keep EDX");
  if (result == driver::ResultKind::Byte && (eax & 0xFF00) != 0) m.fail("a byte result left AH set");
  if (!failure_.empty()) return 0;
  return (edx << 16) | (eax & 0xFFFF);
}

}  // namespace doz::emulator
