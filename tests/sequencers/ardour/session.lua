-- A session that comes back: SEQ_MODE=save puts the three plug-ins on three tracks, changes
-- settings and programs through Ardour's own controls and presets, writes what the plug-ins
-- then hold to SEQ_EXPECTED and saves the session; SEQ_MODE=check opens the saved session
-- in a new interpreter and compares each track's plug-in with it.
--
-- Environment: SEQ_MODE, SEQ_SESSION (folder), SEQ_EXPECTED (file), SEQ_STEPS (one track a
-- line: PLUGIN STEP..., steps as in render.lua: set:INDEX=VALUE or program:K).
io.stdout:setvbuf ("no")

local mode = assert (os.getenv ("SEQ_MODE"), "SEQ_MODE is not set")
local session_folder = assert (os.getenv ("SEQ_SESSION"), "SEQ_SESSION is not set")
local expected_path = assert (os.getenv ("SEQ_EXPECTED"), "SEQ_EXPECTED is not set")
local NAME = "comeback"

local common = dofile (assert (os.getenv ("SEQ_SCRIPTS"), "SEQ_SCRIPTS is not set") .. "/common.lua")
local fail, program_preset = common.fail, common.program_preset

-- One line a track: TRACK UNIQUE_ID NAME PRESET_URI VALUE... (the values as the plug-in
-- reports them through Ardour).
local function describe (track)
	local insert = track:nth_plugin (1)
	if insert:isnil () then return track:name () .. " has no plug-in after its test source" end
	local plugin = insert:to_insert ():plugin (0)
	local words = { track:name (), plugin:unique_id (), plugin:name (), plugin:last_preset ().uri }
	for i = 0, plugin:parameter_count () - 1 do
		local value, ok = ARDOUR.LuaAPI.get_processor_param (insert, i, true)
		words[#words + 1] = string.format ("%.9g", value)
	end
	return table.concat (words, " ")
end

AudioEngine:set_backend ("None (Dummy)", "", "")

if mode == "save" then
	if not create_session (session_folder, NAME, 48000) then fail ("cannot create the session") end
	local steps = assert (os.getenv ("SEQ_STEPS"), "SEQ_STEPS is not set")
	local expected = io.open (expected_path, "w")
	for line in steps:gmatch ("[^\n]+") do
		local words = {}
		for w in line:gmatch ("%S+") do words[#words + 1] = w end
		local name = words[1]
		local track = Session:new_audio_track (1, 2, nil, 1, name,
			ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false):front ()
		-- The test source first, so the plug-in is the second of the track's plug-ins, as in
		-- the renders.
		track:add_processor_by_index (ARDOUR.LuaAPI.new_luaproc (Session, "Sequencer Test Source"), 0, nil, true)
		local insert = ARDOUR.LuaAPI.new_plugin (Session, name, ARDOUR.PluginType.LXVST, "")
		if insert:isnil () then fail ("Ardour does not list the plug-in " .. name) end
		track:add_processor_by_index (insert, 1, nil, true)
		local plugin = insert:to_insert ():plugin (0)
		for i = 2, #words do
			local index, value = words[i]:match ("^set:(%d+)=([%d.]+)$")
			local program = words[i]:match ("^program:(%d+)$")
			if index then
				if not ARDOUR.LuaAPI.set_processor_param (insert, tonumber (index), tonumber (value)) then
					fail (name .. ": Ardour refused parameter " .. index)
				end
			elseif program then
				local preset = program_preset (plugin, tonumber (program))
				if not preset or not plugin:load_preset (preset) then
					fail (name .. ": cannot switch to program " .. program)
				end
			else
				fail (name .. ": unknown step " .. words[i])
			end
		end
		-- Let a process cycle pass so that every change has reached the plug-in.
		ARDOUR.LuaAPI.usleep (100000)
		expected:write (describe (track) .. "\n")
	end
	expected:close ()
	Session:save_state ("", false, false, false, false, false)
	close_session ()
	print ("session saved")
elseif mode == "check" then
	if not load_session (session_folder, NAME) then fail ("cannot open the saved session") end
	ARDOUR.LuaAPI.usleep (100000)
	local failed = false
	for line in io.lines (expected_path) do
		local name = line:match ("^(%S+)")
		local track = Session:route_by_name (name)
		if track:isnil () then fail ("the reopened session has no track " .. name) end
		local got = describe (track)
		if got == line then
			print ("ok   " .. got)
		else
			print ("FAIL: track " .. name .. " came back different")
			print ("    saved:    " .. line)
			print ("    reopened: " .. got)
			failed = true
		end
	end
	close_session ()
	if not failed then print ("session checked") end
else
	fail ("SEQ_MODE must be save or check")
end
