# Sends micRelay SIGTERM at a random moment of its first 50 ms, many times, and reads each run's
# journal: the default input device must never be left on the built-in microphone. Each trial
# runs twice: with standard error read, and with standard error a full pipe that nobody reads
# (every diagnostic write blocks).
#
#   python3 bench/mic_relay_stop_trials.py build/bin/micRelay [trials]
import json, os, random, signal, subprocess, sys, tempfile, time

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


def full_pipe():
    read_end, write_end = os.pipe()
    os.set_blocking(write_end, False)
    try:
        while True:
            os.write(write_end, b"." * 65536)
    except BlockingIOError:
        pass
    os.set_blocking(write_end, True)
    return read_end, write_end


def trial(program, world, stalled_stderr):
    with tempfile.NamedTemporaryFile(suffix=".journal", delete=False) as trace:
        journal = trace.name
    env = dict(os.environ, SIMDESK_WORLD=world, SIMDESK_TRACE=journal, TZ="UTC")
    pipe = full_pipe() if stalled_stderr else None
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
    for stalled in (False, True):
        statuses, switched, left = {}, 0, 0
        for _ in range(trials):
            status, was_switched, left_switched = trial(program, world, stalled)
            statuses[status] = statuses.get(status, 0) + 1
            switched += was_switched
            left += left_switched
        label = "standard error full" if stalled else "standard error read"
        print(f"{label}: {trials} trials, device switched in {switched}, left switched in {left}, "
              f"exit statuses {dict(sorted(statuses.items(), key=str))}")
    os.unlink(world)


main()
