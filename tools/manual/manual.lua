-- The manual's pages as the build makes them into HTML:
-- * a block that is only the comment <!-- table NAME --> becomes the Markdown table the
--   build generated as NAME.md (in the folder QMT_MANUAL_TABLES names); a missing table
--   stops the build;
-- * a link to another page's Markdown goes to its HTML: name.md (name.md#part) to name.html,
--   an effect's page, FOLDER/manual.md, to FOLDER's last part .html; for a page made outside
--   the manual's folder (an example's), QMT_MANUAL_PAGES leads there, except to the pages
--   named in QMT_MANUAL_HERE (beside it);
-- * a picture that is not in the page's images/ or sounds/ (one from elsewhere in the source
--   tree, or the editor's, which the build draws) is shown from images/, where the build puts
--   it.
local tables = os.getenv("QMT_MANUAL_TABLES")
local pages = os.getenv("QMT_MANUAL_PAGES") or ""
local here = {}
for name in (os.getenv("QMT_MANUAL_HERE") or ""):gmatch("%S+") do
  here[name] = true
end

function Image(image)
  if not image.src:match("^%a+:") and not image.src:match("^images/")
      and not image.src:match("^sounds/") then
    image.src = "images/" .. image.src:match("([^/]+)$")
  end
  return image
end

function Link(link)
  if link.target:match("^%a+:") or link.target:match("^#") then
    return link
  end
  local path, part = link.target:match("^([^#]+)%.md(#?.*)$")
  if not path then
    return link
  end
  local name = path:match("([^/]+)/manual$") or path:match("([^/]+)$")
  local prefix = here[name] and "" or pages
  link.target = prefix .. name .. ".html" .. part
  return link
end

function RawBlock(block)
  if block.format ~= "html" then
    return nil
  end
  local name = block.text:match("^<!%-%-%s*table%s+([%w%-_]+)%s*%-%->$")
  if not name then
    return nil
  end
  if not tables then
    error("QMT_MANUAL_TABLES is not set: no folder of tables for " .. name)
  end
  local file = io.open(tables .. "/" .. name .. ".md", "r")
  if not file then
    error("no generated table " .. name .. ".md in " .. tables)
  end
  local text = file:read("a")
  file:close()
  -- The table's own links go to HTML too: this filter's Link has already run.
  local blocks = pandoc.read(text, "markdown").blocks
  return pandoc.walk_block(pandoc.Div(blocks), { Link = Link }).content
end
