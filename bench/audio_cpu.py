# The streaming programs' cost as whole processes: micRelay and processAudioTap stream-audio
# stream 48 kHz audio in real time with standard output to /dev/null; after a warm-up, the CPU
# time of all their threads (from /proc/<pid>/task/*/schedstat) over a window, as a share of one
# core, and how often the main thread woke in that window (its voluntary context switches).
#
#   python3 bench/audio_cpu.py BIN_DIR [seconds] [warm-up seconds] [program ...]
#
# processAudioTap saves its first ten seconds to a debug file: a warm-up past ten seconds leaves
# that write out of the window.
import json, os, signal, subprocess, sys, tempfile, time

MICROPHONE = {"now": "2025-01-15T10:30:00.000Z", "audio": {"defaultInputDevice": 7, "devices": [
    {"id": 3, "name": "MacBook Pro Microphone", "input": True, "nominalSampleRate": 48000, "hears": {"tone": 440}},
    {"id": 7, "name": "AirPods Pro", "input": True, "nominalSampleRate": 24000}]}}


def tap_world(folder):
    return {"now": "2025-01-15T10:30:00.000Z", "temporaryFolder": folder, "audio": {
        "processes": [{"object": 201, "pid": 500, "running": 1, "plays": {"tone": 440}}],
        "devices": [{"id": 80, "uid": "Speakers"}], "defaultSystemOutputDevice": 80,
        "tap": {"sampleRate": 48000, "framesPerCycle": 480}}}


def cpu_nanoseconds(pid):
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def main_thread_switches(pid):
    with open(f"/proc/{pid}/task/{pid}/status") as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches"):
                return int(line.split()[1])
    return 0


def main():
    bin_dir = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30
    warm_up = float(sys.argv[3]) if len(sys.argv) > 3 else 12
    wanted = sys.argv[4:] or ["micRelay", "processAudioTap"]
    with tempfile.TemporaryDirectory() as folder:
        runs = {"micRelay": (MICROPHONE, []), "processAudioTap": (tap_world(folder), ["stream-audio", "500"])}
        for name in wanted:
            world, args = runs[name]
            world_file = os.path.join(folder, name + ".json")
            with open(world_file, "w") as f:
                json.dump(world, f)
            env = dict(os.environ, SIMDESK_WORLD=world_file, TZ="UTC")
            env.pop("SIMDESK_TRACE", None)
            child = subprocess.Popen([os.path.join(bin_dir, name)] + args, stdin=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, cwd=folder)
            time.sleep(warm_up)
            cpu, woke, start = cpu_nanoseconds(child.pid), main_thread_switches(child.pid), time.monotonic()
            time.sleep(seconds)
            cpu = cpu_nanoseconds(child.pid) - cpu
            woke = main_thread_switches(child.pid) - woke
            elapsed = time.monotonic() - start
            child.send_signal(signal.SIGTERM)
            child.wait(timeout=10)
            print(f"{name:16s} {100 * cpu / 1e9 / elapsed:.3f}% of one core, main thread woke {woke} times "
                  f"in {elapsed:.0f} s")


if __name__ == "__main__":
    main()
