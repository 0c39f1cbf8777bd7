/* The converted data, as the build made it (see cartridge/CMakeLists.txt). */

        .macro  asset name, file
        .global \name
        .balign 2
\name:  .incbin "\file"
        .endm

        .section .rodata.assets,"a"
        asset   fontTiles, font.bin
        asset   actorTiles, actors.bin
        asset   logoTiles, logo.bin
        asset   forestTiles, forest_tiles.bin
        asset   forestBlocks, forest_blocks.bin
        asset   forestBackTiles, forest_back_tiles.bin
        asset   forestBackPlane, forest_back_plane.bin
        asset   caveTiles, cave_tiles.bin
        asset   caveBlocks, cave_blocks.bin
        asset   caveBackTiles, cave_back_tiles.bin
        asset   caveBackPlane, cave_back_plane.bin
        asset   marshTiles, marsh_tiles.bin
        asset   marshBlocks, marsh_blocks.bin
        asset   marshBackTiles, marsh_back_tiles.bin
        asset   marshBackPlane, marsh_back_plane.bin
        asset   palTitle, pal_title.bin
        asset   palDusk, pal_dusk.bin
        asset   palDuskSky, pal_dusk_sky.bin
        asset   palNight, pal_night.bin
        asset   palNightSky, pal_night_sky.bin
        asset   palCave, pal_cave.bin
        asset   palCaveSky, pal_cave_sky.bin
        asset   palMarsh, pal_marsh.bin
        asset   palMarshSky, pal_marsh_sky.bin
        asset   level1Map, level1_map.bin
        asset   level1Objects, level1_objects.bin
        asset   level2Map, level2_map.bin
        asset   level2Objects, level2_objects.bin
        asset   level3Map, level3_map.bin
        asset   level3Objects, level3_objects.bin
        asset   level4Map, level4_map.bin
        asset   level4Objects, level4_objects.bin
        asset   level5Map, level5_map.bin
        asset   level5Objects, level5_objects.bin
        asset   level6Map, level6_map.bin
        asset   level6Objects, level6_objects.bin
        asset   level7Map, level7_map.bin
        asset   level7Objects, level7_objects.bin
        asset   level8Map, level8_map.bin
        asset   level8Objects, level8_objects.bin
        asset   z80Driver, z80driver.bin
        .global z80DriverEnd
z80DriverEnd:

        .section .soundbank,"a"
        asset   soundBank, soundbank.bin
