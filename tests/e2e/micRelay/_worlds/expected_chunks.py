# Writes the chunk lines micRelay must print for voice.wav, worked out here from the WAV itself:
#   expected_chunks.py vp|engine > stdout
# vp: each sample as a float (s / 32768), times 32767 in single precision, cut toward zero;
# engine: the converter's rounding of the float times 32768, clamped.
import base64, math, struct, sys

raw = open(__file__.rsplit('/', 1)[0] + '/voice.wav', 'rb').read()
n = (len(raw) - 44) // 2
samples = struct.unpack('<%dh' % n, raw[44:])

def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]

def vp(s):
    return int(math.trunc(f32(f32(s / 32768.0) * 32767.0)))

def engine(s):
    return max(-32768, min(32767, int(math.floor(f32(s / 32768.0) * 32768.0 + 0.5))))

convert = vp if sys.argv[1] == 'vp' else engine
for c in range(n // 4800):
    chunk = [convert(s) for s in samples[c * 4800:(c + 1) * 4800]]
    data = base64.b64encode(struct.pack('<4800h', *chunk)).decode().replace('/', '\\/')
    print('{"type":"audio","data":"%s","sampleRate":48000,"timestamp":1736937000}' % data)
