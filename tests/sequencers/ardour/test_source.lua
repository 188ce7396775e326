ardour {
	["type"]    = "dsp",
	name        = "Sequencer Test Source",
	category    = "Utility",
	license     = "MIT",
	author      = "sequencer tests",
	description = [[The sequencer tests' input, keyed to the session position: silence, then
from the first second on the test noise for one second, then silence. It counts every frame
it is run on, so the frames the processor after it ran on before the noise began can be told.]]
}

-- The same integer sequence as sequencer_signal make: exact in 32-bit floats.
local START = 48000
local LENGTH = 48000

function dsp_ioconfig () return { { audio_in = 1, audio_out = 1 } } end

function dsp_init (rate)
	-- [1] frames run so far, [2] frames run before the first noise frame (-1 until then)
	self:shmem():allocate (2)
	local shared = self:shmem():to_int (0):array ()
	shared[1] = 0
	shared[2] = -1
end

function dsp_run (ins, outs, n_samples)
	local out = outs[1]:array ()
	local shared = self:shmem():to_int (0):array ()
	local position = Session:transport_sample ()
	local rolling = Session:transport_rolling ()
	for i = 1, n_samples do
		local k = position + i - 1 - START
		if rolling and k >= 0 and k < LENGTH then
			if k == 0 and shared[2] < 0 then shared[2] = shared[1] + i - 1 end
			local x = (k * 1103515245 + 12345) % 2147483648
			out[i] = ((x // 128) % 16777216) / 33554432.0 - 0.25
		else
			out[i] = 0
		end
	end
	shared[1] = shared[1] + n_samples
end
