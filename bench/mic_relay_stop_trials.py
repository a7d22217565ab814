# Sends micRelay SIGTERM at a random moment of its first 50 ms, many times, and reads each run's
# journal: the default input device must never be left on the built-in microphone. The trials
# run three times: with standard error read; with standard error a pipe that nobody reads, with
# room for the lines written before the switch only (the first line after it blocks); and with
# that pipe full (every diagnostic write blocks).
#
#   python3 bench/mic_relay_stop_trials.py build/bin/micRelay [trials]
import concurrent.futures, json, os, random, signal, subprocess, sys, tempfile, time

WORLD = {
    "now": "2025-01-15T10:30:00.000Z",
    "audio": {
        "defaultInputDevice": 7,
        "devices": [
            {"id": 3, "name": "MacBook Pro Microphone", "input": True, "nominalSampleRate": 48000,
             "hears": {"tone": 440}},
            {"id": 7, "name": "AirPods Pro", "input": True, "nominalSampleRate": 24000},
        ],
    },
}


# What micRelay writes on standard error before it switches the device, in this world.
BEFORE_SWITCH = ("Attempting to use built-in microphone to avoid Bluetooth SCO mode...\n"
                 "Saved original input device ID: 7\n"
                 "Found audio device: MacBook Pro Microphone\n"
                 "\u2705 Selected built-in microphone: MacBook Pro Microphone\n").encode()


def stalled_pipe(room):
    # A pipe nobody reads, filled to `room` bytes below what it holds (a small write goes into the
    # last page while it fits).
    read_end, write_end = os.pipe()
    capacity = 65536
    os.set_blocking(write_end, False)
    os.write(write_end, b"." * (capacity - room))
    os.set_blocking(write_end, True)
    return read_end, write_end


def trial(program, world, room):
    with tempfile.NamedTemporaryFile(suffix=".journal", delete=False) as trace:
        journal = trace.name
    env = dict(os.environ, SIMDESK_WORLD=world, SIMDESK_TRACE=journal, TZ="UTC")
    pipe = stalled_pipe(room) if room is not None else None
    stderr = pipe[1] if pipe else subprocess.DEVNULL
    child = subprocess.Popen([program], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=stderr, env=env)
    if pipe:
        os.close(pipe[1])
    time.sleep(random.uniform(0, 0.05))
    child.send_signal(signal.SIGTERM)
    try:
        status = child.wait(timeout=10)
    except subprocess.TimeoutExpired:
        child.kill()
        status = "hung"
    if pipe:
        os.close(pipe[0])
    devices = []
    with open(journal) as lines:
        for line in lines:
            entry = json.loads(line)
            if entry.get("op") == "setDefaultInputDevice":
                devices.append(entry["device"])
    os.unlink(journal)
    left_switched = bool(devices) and devices[-1] != 7
    return status, bool(devices), left_switched


def main():
    program = os.path.abspath(sys.argv[1])
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(WORLD, f)
        world = f.name
    variants = [("standard error read", None), ("standard error full after the switch", len(BEFORE_SWITCH)),
                ("standard error full", 0)]
    for label, room in variants:
        statuses, switched, left = {}, 0, 0
        # A few at once: a run whose standard error is stalled ends only at the end of its grace.
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            results = list(pool.map(lambda _: trial(program, world, room), range(trials)))
        for status, was_switched, left_switched in results:
            statuses[status] = statuses.get(status, 0) + 1
            switched += was_switched
            left += left_switched
        print(f"{label}: {trials} trials, device switched in {switched}, left switched in {left}, "
              f"exit statuses {dict(sorted(statuses.items(), key=str))}")
    os.unlink(world)


main()
