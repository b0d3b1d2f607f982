/* A qemu TCG plugin that counts the guest instructions each thread runs, for
 * bench/console_cost.sh. Built against qemu-plugin.h from Debian's qemu
 * source; loaded with
 *
 *   qemu-arm -cpu arm926 -plugin ./insn_count.so,enter=0x1b78c,leave=0x258c4,tick=0x5bc88,out=F ...
 *
 * enter and leave (hexadecimal guest addresses, leave may be given several
 * times) open and close a window: each window's count is one line "window
 * THREAD COUNT". tick marks a function whose calls are counted, with the
 * instructions between the first and the last call and the most between two
 * calls. At exit one line a thread: "thread N instructions TOTAL first_enter
 * COUNT ticks CALLS between_ticks COUNT most_between_ticks COUNT".
 *
 * Counting is per translated block, so a count is exact wherever a block runs
 * to its end; a marked instruction reads the count its block will have reached
 * at that instruction. In qemu's user mode each guest thread is a vCPU of its
 * own, so the callbacks of one thread touch only that thread's slot. */
#include <qemu-plugin.h>

#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

enum { max_threads = 256, max_leaves = 16 };
enum mark { mark_enter = 1, mark_leave = 2, mark_tick = 4 };

struct thread {
    uint64_t total;
    uint64_t window_start;
    int in_window;
    uint64_t first_enter; /* 0 until the first enter, then the count there + 1 */
    uint64_t ticks, first_tick, last_tick, most_between_ticks;
    uint64_t *windows;
    size_t window_count, window_room;
};

static struct thread threads[max_threads];
static uint64_t enter_at, tick_at, leave_at[max_leaves];
static int leave_count;
static const char *out_path = "insn_count.txt";

static struct thread *slot(unsigned int vcpu)
{
    return vcpu < max_threads ? &threads[vcpu] : NULL;
}

static void on_block(unsigned int vcpu, void *size)
{
    struct thread *t = slot(vcpu);
    if (t) t->total += (uintptr_t)size;
}

/* udata: the mark in the low byte, the instructions from this one to the end
 * of its block above it. */
static void on_mark(unsigned int vcpu, void *udata)
{
    struct thread *t = slot(vcpu);
    if (!t) return;
    const uintptr_t data = (uintptr_t)udata;
    const uint64_t now = t->total - (data >> 8);
    if ((data & mark_leave) && t->in_window) {
        if (t->window_count == t->window_room) {
            t->window_room = t->window_room ? 2 * t->window_room : 4096;
            t->windows = realloc(t->windows, t->window_room * sizeof *t->windows);
            if (!t->windows) abort();
        }
        t->windows[t->window_count++] = now - t->window_start;
        t->in_window = 0;
    }
    if (data & mark_enter) {
        if (!t->first_enter) t->first_enter = now + 1;
        t->window_start = now;
        t->in_window = 1;
    }
    if (data & mark_tick) {
        if (t->ticks) {
            const uint64_t between = now - t->last_tick;
            if (between > t->most_between_ticks) t->most_between_ticks = between;
        } else {
            t->first_tick = now;
        }
        t->last_tick = now;
        t->ticks++;
    }
}

static void on_translate(qemu_plugin_id_t id, struct qemu_plugin_tb *tb)
{
    (void)id;
    const size_t n = qemu_plugin_tb_n_insns(tb);
    qemu_plugin_register_vcpu_tb_exec_cb(tb, on_block, QEMU_PLUGIN_CB_NO_REGS, (void *)n);
    for (size_t i = 0; i < n; i++) {
        struct qemu_plugin_insn *insn = qemu_plugin_tb_get_insn(tb, i);
        const uint64_t at = qemu_plugin_insn_vaddr(insn);
        uintptr_t marks = 0;
        if (enter_at && at == enter_at) marks |= mark_enter;
        if (tick_at && at == tick_at) marks |= mark_tick;
        for (int k = 0; k < leave_count; k++)
            if (at == leave_at[k]) marks |= mark_leave;
        if (marks)
            qemu_plugin_register_vcpu_insn_exec_cb(insn, on_mark, QEMU_PLUGIN_CB_NO_REGS,
                                                   (void *)(marks | ((n - i) << 8)));
    }
}

static void write_counts(qemu_plugin_id_t id, void *p)
{
    (void)id;
    (void)p;
    FILE *out = fopen(out_path, "w");
    if (!out) return;
    for (unsigned int v = 0; v < max_threads; v++) {
        const struct thread *t = &threads[v];
        if (!t->total) continue;
        fprintf(out,
                "thread %u instructions %" PRIu64 " first_enter %" PRIu64 " ticks %" PRIu64
                " between_ticks %" PRIu64 " most_between_ticks %" PRIu64 "\n",
                v, t->total, t->first_enter ? t->first_enter - 1 : 0, t->ticks,
                t->last_tick - t->first_tick, t->most_between_ticks);
        for (size_t w = 0; w < t->window_count; w++)
            fprintf(out, "window %u %" PRIu64 "\n", v, t->windows[w]);
    }
    fclose(out);
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info,
                                           int argc, char **argv)
{
    (void)info;
    for (int i = 0; i < argc; i++) {
        char *value = strchr(argv[i], '=');
        if (!value) return -1;
        *value++ = '\0';
        if (!strcmp(argv[i], "enter"))
            enter_at = strtoull(value, NULL, 16);
        else if (!strcmp(argv[i], "tick"))
            tick_at = strtoull(value, NULL, 16);
        else if (!strcmp(argv[i], "leave") && leave_count < max_leaves)
            leave_at[leave_count++] = strtoull(value, NULL, 16);
        else if (!strcmp(argv[i], "out"))
            out_path = value;
        else
            return -1;
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    qemu_plugin_register_atexit_cb(id, write_counts, NULL);
    return 0;
}
