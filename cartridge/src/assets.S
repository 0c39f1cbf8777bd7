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
        asset   backgroundTiles, background_tiles.bin
        asset   backgroundPlane, background_plane.bin
        asset   palTitle, pal_title.bin
        asset   palDusk, pal_dusk.bin
        asset   palNight, pal_night.bin
        asset   palDuskSky, pal_dusk_sky.bin
        asset   palNightSky, pal_night_sky.bin
        asset   level1Map, level1_map.bin
        asset   level1Objects, level1_objects.bin
        asset   level2Map, level2_map.bin
        asset   level2Objects, level2_objects.bin
        asset   level3Map, level3_map.bin
        asset   level3Objects, level3_objects.bin
        asset   level4Map, level4_map.bin
        asset   level4Objects, level4_objects.bin
        asset   z80Driver, z80driver.bin
        .global z80DriverEnd
z80DriverEnd:

        .section .soundbank,"a"
        asset   soundBank, soundbank.bin
