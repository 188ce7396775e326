-- What the Ardour test scripts share. Each loads it from the folder ardour_run names:
--   local common = dofile (os.getenv ("SEQ_SCRIPTS") .. "/common.lua")
local common = {}

function common.fail (message)
	print ("FAIL: " .. message)
	os.exit (1)
end

-- The program with index k among the plug-in's presets (Ardour lists the plug-in's programs
-- with URIs ending in ":k").
function common.program_preset (plugin, k)
	for preset in plugin:get_info ():get_presets (false):iter () do
		local index = preset.uri:match (":(%d+)$")
		if preset.uri:sub (1, 4) == "VST:" and index and tonumber (index) == k then
			return preset
		end
	end
	return nil
end

return common
