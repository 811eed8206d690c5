// The standard world laid out in each shape a new world's form offers ("World" + the shape's name),
// and "World0" to "World13", the same fourteen in the shapes' order, that a "Random" shape draws from.
// The file sorts after every other unlisted one, so no entry read before it moves.
// Not official and behind an unlock: the user's own world list and the count of official worlds
// stay as they were; the full world list and the start find them.

WorldDisc
{
	Base World
	Name "New World (Disc)"
	OfficialAdventure 0
	Unlocks 1
	// A galaxy as wide as the star map's, so the levels lie in the shape.
	GalaxyWidth 1200
	Shape Disc
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
}

WorldClusters
{
	Base World
	Name "New World (Clusters)"
	OfficialAdventure 0
	Unlocks 1
	// A galaxy as wide as the star map's, so the levels lie in the shape.
	GalaxyWidth 1200
	Shape Clusters
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
}

WorldSpiral2
{
	Base World
	Name "New World (Spiral2)"
	OfficialAdventure 0
	Unlocks 1
	// A galaxy as wide as the star map's, so the levels lie in the shape.
	GalaxyWidth 1200
	Shape Spiral2
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
}

WorldSpiral4
{
	Base World
	Name "New World (Spiral4)"
	OfficialAdventure 0
	Unlocks 1
	// A galaxy as wide as the star map's, so the levels lie in the shape.
	GalaxyWidth 1200
	Shape Spiral4
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
}

WorldSpiral8
{
	Base World
	Name "New World (Spiral8)"
	OfficialAdventure 0
	Unlocks 1
	// A galaxy as wide as the star map's, so the levels lie in the shape.
	GalaxyWidth 1200
	Shape Spiral8
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
}

WorldElliptical
{
	Base World
	Name "New World (Elliptical)"
	OfficialAdventure 0
	Unlocks 1
	// A galaxy as wide as the star map's, so the levels lie in the shape.
	GalaxyWidth 1200
	Shape Elliptical
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
}

WorldIrregular
{
	Base World
	Name "New World (Irregular)"
	OfficialAdventure 0
	Unlocks 1
	// A galaxy as wide as the star map's, so the levels lie in the shape.
	GalaxyWidth 1200
	Shape Irregular
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
}

WorldRing
{
	Base World
	Name "New World (Ring)"
	OfficialAdventure 0
	Unlocks 1
	// A galaxy as wide as the star map's, so the levels lie in the shape.
	GalaxyWidth 1200
	Shape Ring
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
}

WorldHourglass
{
	Base World
	Name "New World (Hourglass)"
	OfficialAdventure 0
	Unlocks 1
	// A galaxy as wide as the star map's, so the levels lie in the shape.
	GalaxyWidth 1200
	Shape Hourglass
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
}

WorldSinusoid
{
	Base World
	Name "New World (Sinusoid)"
	OfficialAdventure 0
	Unlocks 1
	// A galaxy as wide as the star map's, so the levels lie in the shape.
	GalaxyWidth 1200
	Shape Sinusoid
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
}

WorldCross
{
	Base World
	Name "New World (Cross)"
	OfficialAdventure 0
	Unlocks 1
	// A galaxy as wide as the star map's, so the levels lie in the shape.
	GalaxyWidth 1200
	Shape Cross
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
}

WorldLine
{
	Base World
	Name "New World (Line)"
	OfficialAdventure 0
	Unlocks 1
	// A galaxy as wide as the star map's, so the levels lie in the shape.
	GalaxyWidth 1200
	Shape Line
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
}

WorldEight
{
	Base World
	Name "New World (Eight)"
	OfficialAdventure 0
	Unlocks 1
	// A galaxy as wide as the star map's, so the levels lie in the shape.
	GalaxyWidth 1200
	Shape Eight
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
}

WorldCartwheel
{
	Base World
	Name "New World (Cartwheel)"
	OfficialAdventure 0
	Unlocks 1
	// A galaxy as wide as the star map's, so the levels lie in the shape.
	GalaxyWidth 1200
	Shape Cartwheel
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
}

World0
{
	Base WorldDisc
}

World1
{
	Base WorldClusters
}

World2
{
	Base WorldSpiral2
}

World3
{
	Base WorldSpiral4
}

World4
{
	Base WorldSpiral8
}

World5
{
	Base WorldElliptical
}

World6
{
	Base WorldIrregular
}

World7
{
	Base WorldRing
}

World8
{
	Base WorldHourglass
}

World9
{
	Base WorldSinusoid
}

World10
{
	Base WorldCross
}

World11
{
	Base WorldLine
}

World12
{
	Base WorldEight
}

World13
{
	Base WorldCartwheel
}
