-- Renders test cases through Ardour's headless session, one track per case: the test
-- source, then the case's plug-in; another track records that track's output.
--
-- Environment:
--   SEQ_SESSION  folder of the session to create (must not exist); the recordings are its
--                audio files named after the track CASE_take, one file a channel
--   SEQ_OUTPUT   folder for leads.txt
--   SEQ_CASES    one case a line: NAME PLUGIN [set:INDEX=VALUE | program:K]...
--                the settings go through Ardour's own parameter controls and preset
--                interface, in the order given, before the track first runs
--
-- leads.txt has a line "NAME FRAMES" per case: the frames the plug-in ran on before the
-- first frame of the test noise (Ardour runs a track's plug-ins on silence while the
-- transport is stopped).
io.stdout:setvbuf ("no")

local session_folder = assert (os.getenv ("SEQ_SESSION"), "SEQ_SESSION is not set")
local output_folder = assert (os.getenv ("SEQ_OUTPUT"), "SEQ_OUTPUT is not set")
local case_text = assert (os.getenv ("SEQ_CASES"), "SEQ_CASES is not set")
local RATE = 48000
local RECORD_FRAMES = 3 * RATE

local common = dofile (assert (os.getenv ("SEQ_SCRIPTS"), "SEQ_SCRIPTS is not set") .. "/common.lua")
local fail, program_preset = common.fail, common.program_preset

AudioEngine:set_backend ("None (Dummy)", "", "")
if not create_session (session_folder, "render", RATE) then fail ("cannot create the session") end

local cases = {}
for line in case_text:gmatch ("[^\n]+") do
	local words = {}
	for w in line:gmatch ("%S+") do words[#words + 1] = w end
	if #words >= 2 then
		local c = { name = words[1], plugin = words[2], steps = {} }
		for i = 3, #words do c.steps[#c.steps + 1] = words[i] end
		cases[#cases + 1] = c
	end
end

for _, c in ipairs (cases) do
	local tracks = Session:new_audio_track (1, 2, nil, 1, c.name,
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
	if tracks:empty () then fail ("cannot add a track for " .. c.name) end
	local track = tracks:front ()
	-- Inactive until the recording starts: an inactive track runs nothing, so the plug-in's
	-- history before the input is only what the test source counts.
	track:set_active (false, nil)
	local source = ARDOUR.LuaAPI.new_luaproc (Session, "Sequencer Test Source")
	if source:isnil () then fail ("the test source script is not found") end
	track:add_processor_by_index (source, 0, nil, true)
	local insert = ARDOUR.LuaAPI.new_plugin (Session, c.plugin, ARDOUR.PluginType.LXVST, "")
	if insert:isnil () then fail ("Ardour does not list the plug-in " .. c.plugin) end
	track:add_processor_by_index (insert, 1, nil, true)
	local plugin = insert:to_insert ():plugin (0)
	for _, step in ipairs (c.steps) do
		local index, value = step:match ("^set:(%d+)=([%d.]+)$")
		local program = step:match ("^program:(%d+)$")
		if index then
			if not ARDOUR.LuaAPI.set_processor_param (insert, tonumber (index), tonumber (value)) then
				fail (c.name .. ": Ardour refused parameter " .. index)
			end
		elseif program then
			local preset = program_preset (plugin, tonumber (program))
			if not preset then fail (c.name .. ": Ardour does not list program " .. program) end
			if not plugin:load_preset (preset) then fail (c.name .. ": cannot load program " .. program) end
		else
			fail (c.name .. ": unknown step " .. step)
		end
	end
	c.track = track
	c.source = source
end

-- Each case's track feeds a track of its own that records it: the recording is exactly the
-- track's output, after its panner and fader (both at unity) and before any mix. (Recording
-- rather than exporting: Ardour 7.3's headless export corrupts the heap in one run out of
-- three, with or without plug-ins in the session.)
for _, c in ipairs (cases) do
	local takes = Session:new_audio_track (2, 2, nil, 1, c.name .. "_take",
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
	if takes:empty () then fail ("cannot add a recording track for " .. c.name) end
	local take = takes:front ()
	c.track:output ():disconnect_all (nil)
	take:input ():disconnect_all (nil)
	for channel = 0, 1 do
		take:input ():audio (channel):connect (c.track:output ():audio (channel):name ())
	end
	take:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
end

for _, c in ipairs (cases) do c.track:set_active (true, nil) end
Session:maybe_enable_record (false)
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
local waited = 0
while Session:transport_sample () < RECORD_FRAMES + RATE // 10 do
	ARDOUR.LuaAPI.usleep (10000)
	waited = waited + 1
	if waited > 6000 then fail ("the transport did not reach the end of the recording in a minute") end
end
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
while Session:transport_rolling () do ARDOUR.LuaAPI.usleep (10000) end

local leads = io.open (output_folder .. "/leads.txt", "w")
for _, c in ipairs (cases) do
	local shared = c.source:to_insert ():plugin (0):to_luaproc ():shmem ():to_int (0):array ()
	if shared[2] < 0 then fail (c.name .. ": the test input never played") end
	leads:write (c.name .. " " .. shared[2] .. "\n")
	print ("recorded " .. c.name .. " (the plug-in ran on " .. shared[2] .. " frames before the input)")
end
leads:close ()
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("all cases rendered")
